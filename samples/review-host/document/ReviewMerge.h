// Merging another reviewer's saved document into the open one. The merge is
// made on the stored form of both documents and loaded as a new document, so
// a file that cannot be merged, at any point, leaves the open document as it
// was; the document before the merge is kept whole for the undo.
//
// - The same markup in both (same instance id, same "Created") becomes one:
//   its history holds the entries of both without repeats, those that each
//   copy added since their common history (the entries both end with) in the
//   order of the copies' "Modified" stamps, the copy modified last on top;
//   every other field comes from the copy modified last (on equal stamps, the
//   open document's). A field that differs while both copies added entries
//   since their common history is a conflict: the later value is kept and
//   the merge names it.
// - A markup whose instance id is taken here by another markup gets a fresh
//   instance id from the id map's sequence, in one call; the replies that
//   named it as parent follow it. The merged document remembers the id it
//   came with, so that merging a copy of the same file again joins it rather
//   than adding it twice. Every markup added, renumbered or not, gets the
//   next markup id, and a session name taken here gets a suffix.
// - A reply whose parent is not a markup of its own document keeps no parent:
//   never another reviewer's markup that holds that instance id.
// - A markup here that is out of the id map, joined by a mapped copy, joins
//   the id map.
// - The file is checked exactly as open checks it.
// - Instances of the other document that are not in its id map stay out.
#pragma once

#include "console/Output.h"
#include "document/OpenDocument.h"
#include "document/StoredDocument.h"
#include "viewer/HostSteps.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct MergedDocument {
    StoredDocument document;
    // One line per markup added, joined or renumbered, in the other document's order.
    std::vector<std::wstring> lines;
    std::size_t added = 0;
    std::size_t joined = 0;
    std::size_t renumbered = 0;
    std::size_t conflicts = 0;
    // Replies whose parent was gone from their own document, now no replies.
    std::size_t orphaned = 0;
    std::size_t leftOut = 0;
};

// "1 added, 6 joined (1 with a conflict), 0 renumbered" and what else the merge did.
std::wstring mergeCount(const MergedDocument& merged);

// The two documents as one. nextInstanceId is called once for each fresh
// instance id: its id is taken when neither document holds it and it lies
// within the merged document's instance numbers, else that document's next
// number. Throws
// DocumentError when the merged document would run out of markup ids.
// With keepMarkupIds, a markup added keeps its own markup id where no markup
// here holds it (an import of an export takes its ids back); otherwise each
// takes the next one.
MergedDocument mergeDocuments(StoredDocument open, const StoredDocument& incoming,
                              const std::function<std::wstring()>& nextInstanceId, bool keepMarkupIds = false);

// The open document with the document saved in the file merged into it, as a
// new document; prints what the merge did, one line per markup and a count.
// Throws CommandError (saying what is wrong with the file, and where) or
// ComFailure; the open document is left as it was either way.
std::unique_ptr<OpenDocument> mergeFile(OpenDocument& open, const std::wstring& path, Output& out, HostSteps& steps);

// What a merge prints of itself: "merging FILE ...", "merged FILE: ...".
struct MergeWords {
    const wchar_t* doing;
    const wchar_t* done;
};

// The same for a file of another form that read makes into a stored document
// (throwing DocumentError for one it cannot).
std::unique_ptr<OpenDocument> mergeReadFile(OpenDocument& open, const std::wstring& path, const MergeWords& words,
                                            const std::function<StoredDocument(std::string_view)>& read, Output& out,
                                            HostSteps& steps, bool keepMarkupIds = false);

// What undo brings back: the document as it was before a merge, undo steps and all.
struct DocumentBeforeMerge {
    std::wstring file;
    // "merge" or "import": what undo says it takes back.
    std::wstring step;
    std::unique_ptr<OpenDocument> document;
};

} // namespace demo
