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
//   instance id from the id map's sequence; the replies that named it as
//   parent follow it. Every markup added, renumbered or not, gets the next
//   markup id, and a session name taken here gets a suffix.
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
    std::size_t leftOut = 0;
};

// The two documents as one. nextInstanceId hands out a fresh instance id at
// each call; ids that either document holds are passed over. Throws
// DocumentError when the merged document would run out of markup ids.
MergedDocument mergeDocuments(StoredDocument open, const StoredDocument& incoming,
                              const std::function<std::wstring()>& nextInstanceId);

// The open document with the document saved in the file merged into it, as a
// new document; prints what the merge did, one line per markup and a count.
// Throws CommandError (saying what is wrong with the file, and where) or
// ComFailure; the open document is left as it was either way.
std::unique_ptr<OpenDocument> mergeFile(OpenDocument& open, const std::wstring& path, Output& out, HostSteps& steps);

// What undo brings back: the document as it was before a merge, undo steps and all.
struct DocumentBeforeMerge {
    std::wstring file;
    std::unique_ptr<OpenDocument> document;
};

} // namespace demo
