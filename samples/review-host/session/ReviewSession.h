// A review session on the sample viewer: the open document, and what each
// command does to it through Tessel. Every
// operation prints what it did; a failing call ends it with ComFailure, and a
// reference or value that cannot be used ends it with CommandError.
#pragma once

#include "console/Output.h"
#include "document/OpenDocument.h"
#include "document/ReviewMerge.h"
#include "session/MarkupProperties.h"
#include "viewer/HostSteps.h"
#include "viewer/MarkupNames.h"
#include "viewer/PropertyRows.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// A markup as a command names it: its id, and how the session calls it.
struct MarkupRef {
    MarkupId id;
    std::wstring label;
};

struct NewMarkup {
    std::wstring name;
    std::wstring displayType;
    std::wstring label;
    std::wstring author;
    std::wstring markupName;
    std::wstring view;
    std::wstring markupType;
    std::optional<MarkupRef> parent;
};

class ReviewSession {
public:
    // Throws ComFailure when Tessel cannot be set up.
    explicit ReviewSession(Output& out);

    std::wstring userName() const { return document_->host.userName(); }
    // The reviewer the session speaks as: the name the viewer gives Tessel,
    // in every document the session opens or merges from now on. Throws
    // CommandError for an empty name.
    void setReviewer(const std::wstring& name);

    // A markup id (digits), a name given by create or an instance id; the markup must be in the id map.
    MarkupRef resolve(std::wstring_view reference) const;

    void create(const NewMarkup& markup);
    void setStatus(const MarkupRef& markup, const std::wstring& status);
    void setNotes(const MarkupRef& markup, const std::wstring& notes);
    void put(const MarkupRef& markup, const MarkupProperty& property, const std::wstring& value);
    void updateModified(const MarkupRef& markup);
    void select(const MarkupRef& markup);
    void remove(const MarkupRef& markup);
    void unmap(const MarkupRef& markup);
    void undo();

    void show(const MarkupRef& markup);
    void history(const MarkupRef& markup);
    void list(const MarkupRef& markup, PropertySelection selection);
    void report();
    // Lists every mapped markup in the report's order.
    void markups();
    // The report as CSV, one row per markup under a header row; to a file
    // named *.jsonld, the markups as web annotations instead.
    void exportReport(const std::wstring& path);
    // The summary page of the review (HTML).
    void summary(const std::wstring& path);

    // Writes the open document to the file, or without one to the file it was
    // opened from or last saved to; a failed save leaves the file as it was.
    void save(const std::optional<std::wstring>& file);
    // Whether the open document has changes that no save holds.
    bool hasUnsavedChanges() const { return document_->changed; }
    // Where a save without a file goes, if anywhere.
    const std::optional<std::wstring>& documentPath() const { return document_->path; }
    // The host-side steps of create, delete, undo and open, which a test can have fail.
    HostSteps& steps() { return steps_; }
    // Replaces the open document by the one in the file; throws CommandError
    // saying what is wrong with the file, and where, and keeps the open
    // document as it was.
    void open(const std::wstring& path);
    // Merges the document saved in the file into the open one, as one step
    // that undo takes back; throws CommandError as open does, and keeps the
    // open document as it was.
    void merge(const std::wstring& path);
    // Reads the web annotations (JSON-LD) in the file into the open document,
    // as a merge of the markups they describe, undone as one step; throws
    // CommandError naming what cannot be mapped, and keeps the open document.
    void importAnnotations(const std::wstring& path);

private:
    // The ids of the next creation: one call of the id map's sequence each,
    // moved up to the document's own when that is ahead.
    MarkupId nextMarkupId();
    std::wstring nextInstanceId();
    Microsoft::WRL::ComPtr<IMetaData3> metaDataOf(const MarkupRef& markup) const;
    // The open document, replaced, speaks as the session's reviewer.
    void speakAsReviewer();
    std::wstring instanceIdOf(IMetaData2& metaData) const;
    // Reads one value back and prints it as the markup's "what".
    void printValue(const MarkupRef& markup, std::wstring_view what,
                    HRESULT (STDMETHODCALLTYPE IMetaData3::*get)(BSTR*), IMetaData3& metaData);

    Output& out_;
    HostSteps steps_;
    std::unique_ptr<OpenDocument> document_;
    // The documents that merges replaced, the newest last: undo goes back to
    // one when the merged document has no steps of its own left.
    std::vector<DocumentBeforeMerge> beforeMerges_;
    // The file last opened, saved or merged, which the summary page names.
    std::wstring documentName_;
    // Whom the session speaks as; none: the system's user.
    std::optional<std::wstring> reviewer_;
};

} // namespace demo
