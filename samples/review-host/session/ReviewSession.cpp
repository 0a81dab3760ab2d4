// What each command does to the open document through Tessel, and what it prints.
#include "session/ReviewSession.h"

#include "DemoConstants.h"
#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "document/DocumentSnapshot.h"
#include "document/FileBytes.h"
#include "document/StoredDocument.h"
#include "report/AnnotationExport.h"
#include "report/AnnotationImport.h"
#include "report/CsvText.h"
#include "report/ReportRows.h"
#include "report/SummaryPage.h"
#include "session/MarkupViews.h"
#include "viewer/DrawingObject.h"
#include "viewer/HostInstances.h"

#include "hostcom/Scoped.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

// The statuses that the history names by their own words.
constexpr std::wstring_view kNamedStatuses[] = {L"For Review", L"Question", L"Done"};

// Room for one more step, so that pushing it after the command's work cannot fail;
// the room grows as push_back grows it, by doubling.
void reserveOneMore(std::vector<std::unique_ptr<UndoStep>>& steps)
{
    // Room of 0 becomes 8, then 8 becomes 16. With a slot free, push_back moves the pointer in
    // without allocating.
    if (steps.size() == steps.capacity()) {
        steps.reserve(std::max<std::size_t>(8, steps.capacity() * 2));
    }
}

std::wstring markupLabel(MarkupId id)
{
    return L"markup " + std::to_wstring(id);
}

} // namespace

ReviewSession::ReviewSession(Output& out) : out_(out), document_(std::make_unique<OpenDocument>(out))
{
}

void ReviewSession::setReviewer(const std::wstring& name)
{
    if (name.empty()) {
        throw CommandError(L"expected a reviewer's name, not an empty text");
    }
    reviewer_ = name;
    speakAsReviewer();
}

// The user name belongs to the document's own host, so this must follow each replacement of
// document_: open, merge, import and the undo of a merge. Without it the new host would not be
// told the session's reviewer.
void ReviewSession::speakAsReviewer()
{
    document_->host.setUserName(reviewer_);
}

// Tries the meanings in a fixed order: digits are a markup id, then comes a name given by create,
// then an instance id asked of the id map. The first that fits wins, so a word of digits is not
// looked up as a name. An id in digits is not tested for being mapped; the calls made with it
// later have to answer for that.
MarkupRef ReviewSession::resolve(std::wstring_view reference) const
{
    // A markup id is written in ASCII digits; other scripts' digits are no number here.
    if (isAsciiNumber(reference)) {
        unsigned long long number = 0;
        for (const wchar_t digit : reference) {
            number = number * 10 + static_cast<unsigned>(digit - L'0');
            // Stopping at the first value past the limit keeps the number from overflowing,
            // however many digits follow.
            if (number > kLastMarkupId) {
                break;
            }
        }
        // Zero is refused too, also when written 000; leading zeros are otherwise accepted, so 007
        // is markup 7.
        if (number == 0 || number > kLastMarkupId) {
            throw CommandError(L"expected a markup id from 1 to " + std::to_wstring(kLastMarkupId) + L", not " +
                               std::wstring(reference));
        }
        const auto id = static_cast<MarkupId>(number);
        const std::optional<NamedMarkup> named = document_->names.byMappedId(id);
        return MarkupRef{id, named ? named->name : markupLabel(id)};
    }
    const std::optional<NamedMarkup> named = document_->names.byName(reference);
    if (!named) {
        const hostcom::ScopedBstr instanceId(std::wstring(reference).c_str());
        MarkupId id = 0;
        // A failure here is an ordinary outcome, a reference that is no instance id either, so it
        // leads to the message below and not to check.
        if (SUCCEEDED(document_->host.idMap().getMarkupIdFromInstanceId(instanceId.get(), &id))) {
            const std::optional<NamedMarkup> byId = document_->names.byMappedId(id);
            return MarkupRef{id, byId ? byId->name : markupLabel(id)};
        }
        const std::optional<std::wstring> nearest = document_->names.nearest(reference);
        throw CommandError(L"no markup is named \"" + std::wstring(reference) + L"\"" +
                           (nearest ? L" (the nearest name is \"" + *nearest + L"\")" : L"") +
                           L"; expected a name given by create, an instance id or a markup id");
    }
    // Deleting or unmapping leaves the name in the table, marked as not mapped. That is why the
    // message can tell such a markup from an unknown name.
    if (!named->mapped) {
        throw CommandError(L"markup \"" + named->name +
                           L"\" is not in the id map (deleted or unmapped); expected a mapped markup");
    }
    return MarkupRef{named->id, named->name};
}

// Asks the id map anew for each command, so nothing is held between commands that an undo, merge
// or open could outdate. The map gives IMetaData2; the record calls need IMetaData3, which is
// queried from it. check throws when either call fails.
ComPtr<IMetaData3> ReviewSession::metaDataOf(const MarkupRef& markup) const
{
    ComPtr<IMetaData2> metaData;
    check(document_->host.idMap().getMetaDataFromId(markup.id, &metaData),
          L"getMetaDataFromId(" + std::to_wstring(markup.id) + L")");
    ComPtr<IMetaData3> record;
    check(metaData.As(&record), L"QueryInterface(IMetaData3)");
    return record;
}

std::wstring ReviewSession::instanceIdOf(IMetaData2& metaData) const
{
    hostcom::ScopedBstr instanceId;
    check(metaData.get_instanceId(instanceId.receive()), L"get_instanceId");
    return bstrText(instanceId.get());
}

// Reads the value back through the getter passed in, so the line shows what the metadata holds
// after a change and not what the command was given.
void ReviewSession::printValue(const MarkupRef& markup, std::wstring_view what,
                               HRESULT (STDMETHODCALLTYPE IMetaData3::*get)(BSTR*), IMetaData3& metaData)
{
    hostcom::ScopedBstr value;
    check((metaData.*get)(value.receive()), L"reading " + std::wstring(what));
    out_.line(L"  " + markup.label + L": " + std::wstring(what) + L" " + inQuotes(bstrText(value.get())));
}

// Gives the larger of the map's next id and the document's own: 4 from the map and 9 in the
// document give 9. It does not move the document's counter; create does that once the markup
// exists, so a failed creation does not use it up.
MarkupId ReviewSession::nextMarkupId()
{
    if (document_->nextMarkupId > kLastMarkupId) {
        throw CommandError(L"every markup id up to " + std::to_wstring(kLastMarkupId) +
                           L" is used; the document takes no new markup");
    }
    // A new session follows the id map's sequence; an opened one may be ahead of it.
    MarkupId id = 0;
    check(steps_.run(L"getNextMarkupId", [&] { return document_->host.idMap().getNextMarkupId(&id); }),
          L"getNextMarkupId");
    return static_cast<MarkupId>(std::max<std::int64_t>(id, document_->nextMarkupId));
}

std::wstring ReviewSession::nextInstanceId()
{
    // Instance numbers count downwards, so running out shows as a number below 1.
    if (document_->nextInstanceNumber < 1) {
        throw CommandError(L"every instance number is used; the document takes no new markup");
    }
    // The id map derives its instance ids from the markups it holds; those of
    // markups gone before the document was saved lie above the document's own
    // sequence, which then names the id itself: one call either way.
    hostcom::ScopedBstr generated;
    check(steps_.run(L"getNextInstanceId",
                     [&] { return document_->host.idMap().getNextInstanceId(generated.receive()); }),
          L"getNextInstanceId");
    std::wstring instanceId = bstrText(generated.get());
    const std::optional<long> number = instanceNumberOf(instanceId);
    // With the document's number at 50, an id numbered 53 from the map is replaced by the one for
    // 50, while 50 or 48 is kept. An id without a readable number is replaced as well.
    if (!number || *number > document_->nextInstanceNumber) {
        instanceId = instanceIdText(document_->nextInstanceNumber);
    }
    // Both places are searched because they can differ: a deleted markup has left the document,
    // but its entry in the names keeps its instance id.
    if (document_->names.byInstanceId(instanceId) || document_->host.document().find(instanceId)) {
        throw CommandError(L"the instance id " + instanceId + L" that the id map gave is in the document already");
    }
    return instanceId;
}

// The checks, the ids and the room for the undo step come first, then the name, the calls to
// Tessel and the two mappings, and last the undo step and the counters. A throw before the name is
// added leaves no trace in the names or the instances; one up to the last mapping goes through
// takeBack.
void ReviewSession::create(const NewMarkup& markup)
{
    document_->names.checkNew(markup.name);
    std::wstring parentInstanceId;
    if (markup.parent) {
        parentInstanceId = instanceIdOf(*metaDataOf(*markup.parent).Get());
    }
    IIdMap3& idMap = document_->host.idMap();
    const MarkupId id = nextMarkupId();
    const std::wstring instanceId = nextInstanceId();
    reserveOneMore(document_->undoSteps);

    // Named before the creation, so that its creation message is told by name.
    const NamedMarkup named{markup.name, id, instanceId, false};
    // The step exists before the call because CreateMetaData writes its undo record into the
    // step's delta.
    auto step = std::make_unique<CreationUndo>(named);
    document_->names.add(named);
    // Until the markup is mapped, a failure takes back what the creation made:
    // the mapping, the helper's instance through its undo record, the name.
    const auto takeBack = [&] {
        // Answers are not checked here: the failure may have come before the mapping, and the
        // original error must still be the one that is thrown.
        idMap.unmap(id);
        // The helper made an instance once the delta names its undo record, whatever CreateMetaData answered.
        if (step->undoable()) {
            document_->host.factory().UndoCreateMetaData(step->heldDelta());
        }
        // An instance that is still in the document at this point is removed directly; otherwise
        // it would stay there without a markup or a name.
        if (samplehost::SampleInstance* left = document_->host.document().find(instanceId)) {
            document_->host.document().remove(left);
        }
        document_->names.remove(markup.name);
    };
    try {
        ComPtr<IMetaData2> metaData;
        const hostcom::ScopedBstr instance(instanceId.c_str());
        const hostcom::ScopedBstr author(markup.author.c_str());
        const hostcom::ScopedBstr label(markup.label.c_str());
        const hostcom::ScopedBstr history(L"");
        const hostcom::ScopedBstr name(markup.markupName.c_str());
        const hostcom::ScopedBstr view(markup.view.c_str());
        const hostcom::ScopedBstr markupType(markup.markupType.c_str());
        const hostcom::ScopedBstr displayType(markup.displayType.c_str());
        const hostcom::ScopedBstr parent(parentInstanceId.c_str());
        check(steps_.run(L"CreateMetaData",
                         [&] {
                             return document_->host.factory().CreateMetaData(
                                 instance.get(), author.get(), label.get(), history.get(), name.get(), view.get(),
                                 markupType.get(), displayType.get(), parent.get(), VARIANT_TRUE, step->delta(),
                                 &metaData);
                         }),
              L"CreateMetaData");
        const ComPtr<DrawingObject> drawing = DrawingObject::create(markup.displayType);
        check(steps_.run(L"addDrawObjectMapping", [&] { return idMap.addDrawObjectMapping(id, drawing.Get()); }),
              L"addDrawObjectMapping");
        check(steps_.run(L"addMetaDataMapping", [&] { return idMap.addMetaDataMapping(id, metaData.Get()); }),
              L"addMetaDataMapping");
    } catch (...) {
        takeBack();
        throw;
    }
    document_->names.setMapped(markup.name, true);
    document_->undoSteps.push_back(std::move(step));
    // Widened before adding, so that the step past the last id is a plain number for nextMarkupId
    // to refuse and no overflow.
    document_->nextMarkupId = static_cast<std::int64_t>(id) + 1;
    if (const std::optional<long> number = instanceNumberOf(instanceId)) {
        // Numbers run downwards, so the next one lies below the one just used: with the counter at
        // 50 and 48 taken from the map, it moves to 47.
        document_->nextInstanceNumber = std::min<std::int64_t>(document_->nextInstanceNumber, *number - 1);
    }
    document_->changed = true;

    std::wstring line = L"  " + markup.name + L": markup " + std::to_wstring(id) + L" [" + named.instanceId + L"]";
    if (markup.parent) {
        line += L", reply to " + markup.parent->label;
    }
    out_.line(line);
}

void ReviewSession::setStatus(const MarkupRef& markup, const std::wstring& status)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const hostcom::ScopedBstr value(status.c_str());
    check(metaData->put_Status(value.get()), L"put_Status");
    document_->changed = true;
    printValue(markup, L"Status", &IMetaData3::get_Status, *metaData.Get());
    // Runs after the status is set: an unlisted status is accepted and merely remarked on. The
    // comparison is exact, so done in small letters gets the remark too.
    if (std::find(std::begin(kNamedStatuses), std::end(kNamedStatuses), status) == std::end(kNamedStatuses)) {
        out_.line(L"  " + markup.label +
                  L": the history line shows this status as None: Tessel names only \"For Review\", Question and "
                  L"Done (exactly so written), and every other status None");
    }
}

void ReviewSession::setNotes(const MarkupRef& markup, const std::wstring& notes)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const hostcom::ScopedBstr value(notes.c_str());
    check(metaData->put_notes(value.get()), L"put_notes");
    document_->changed = true;
    out_.line(L"  " + markup.label + L": notes " + inQuotes(notes));
}

void ReviewSession::put(const MarkupRef& markup, const MarkupProperty& property, const std::wstring& value)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const hostcom::ScopedBstr text(value.c_str());
    check((metaData.Get()->*property.put)(text.get()), std::wstring(property.call));
    document_->changed = true;
    out_.line(L"  " + markup.label + L": " + std::wstring(property.name) + L" " + inQuotes(value));
}

void ReviewSession::updateModified(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    check(metaData->UpdateModified(), L"UpdateModified");
    document_->changed = true;
    printValue(markup, L"modified", &IMetaData3::get_modified, *metaData.Get());
}

// Announces the markup without altering it, so the document is not marked as changed.
void ReviewSession::select(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    check(metaData->_FireSelectionEvent(), L"_FireSelectionEvent");
    out_.line(L"  " + markup.label + L": selected");
}

// Collects what an undo needs while the markup is still whole, then unmaps it, then deletes the
// instance. If the deletion fails, the mapping is put back where possible, and the names and undo
// steps are left as they were.
void ReviewSession::remove(const MarkupRef& markup)
{
    // The metadata stays held here until the deletion is done: unmap lets go of the map's reference.
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    ComPtr<IIdMapItem> drawing;
    check(document_->host.idMap().getDrawObjectFromId(markup.id, &drawing), L"getDrawObjectFromId");
    // This reference ends with the deletion, so the kind and a copy of the properties go into the
    // undo step before it.
    const samplehost::SampleInstance& instance = documentInstanceOf(document_->host.document(), *metaData.Get());
    const std::optional<NamedMarkup> named = document_->names.byMappedId(markup.id);
    auto step = std::make_unique<DeletionUndo>(
        named ? *named : NamedMarkup{markup.label, markup.id, instance.instanceId(), false}, instance.kind(),
        copyProperties(instance));
    reserveOneMore(document_->undoSteps);

    IIdMap3& idMap = document_->host.idMap();
    // Out of the map first: the deletion message and the index need the instance, which the deletion removes.
    check(steps_.run(L"unmap", [&] { return idMap.unmap(markup.id); }), L"unmap");
    const HRESULT deleted = steps_.run(
        L"DeleteMetaData", [&] { return document_->host.factory().DeleteMetaData(metaData.Get(), step->delta()); });
    if (FAILED(deleted)) {
        // The markup goes back into the map as it was; the listeners, who heard of its deletion, hear of its return.
        ComPtr<IMetaData2> record;
        // The calls run in order and stop at the first failure, so the return is announced when
        // both mappings are back. The error thrown afterwards is still that of the deletion.
        if (SUCCEEDED(metaData.As(&record)) && SUCCEEDED(idMap.addDrawObjectMapping(markup.id, drawing.Get())) &&
            SUCCEEDED(idMap.addMetaDataMapping(markup.id, record.Get()))) {
            record->_FireCreationEvent();
        }
        throw ComFailure(L"DeleteMetaData", deleted);
    }
    if (named) {
        document_->names.setMapped(named->name, false);
    }
    document_->undoSteps.push_back(std::move(step));
    document_->changed = true;
    out_.line(L"  " + markup.label + L": deleted from the document; undo brings it back");
}

// Records no undo step, so undo passes over it to the last creation, deletion or merge.
void ReviewSession::unmap(const MarkupRef& markup)
{
    check(document_->host.idMap().unmap(markup.id), L"unmap");
    // The names carry their own mapped mark, still set at this point, so the id finds the entry
    // although the map has let it go.
    if (const std::optional<NamedMarkup> named = document_->names.byMappedId(markup.id)) {
        document_->names.setMapped(named->name, false);
    }
    document_->changed = true;
    out_.line(L"  " + markup.label + L": out of the id map; its instance stays in the document");
}

// Works in two layers. The steps of the open document go first; when none is left, the whole
// document from before the last merge or import comes back, with its own steps. So create door,
// merge, create vent is undone as vent, the merge, then door.
void ReviewSession::undo()
{
    if (document_->undoSteps.empty() && !beforeMerges_.empty()) {
        DocumentBeforeMerge before = std::move(beforeMerges_.back());
        beforeMerges_.pop_back();
        out_.line(L"  undoing the " + before.step + L" of " + before.file);
        // The merged document may have been saved meanwhile: the one brought back differs from that file.
        before.document->path = document_->path;
        before.document->changed = true;
        document_ = std::move(before.document);
        speakAsReviewer();
        out_.line(L"  " + before.step + L" undone: the document is as it was before, " +
                  std::to_wstring(document_->host.document().size()) + L" instance(s)");
        return;
    }
    if (document_->undoSteps.empty()) {
        throw CommandError(L"nothing to undo; expected a create, a delete or a merge first");
    }
    UndoStep& step = *document_->undoSteps.back();
    out_.line(L"  undoing the " + std::wstring(step.action()) + L" of " + step.markup().name);
    // A step that fails keeps the document as it was, and stays to be undone again unless it is spent.
    try {
        step.undo(document_->host, document_->names, steps_, out_);
    } catch (...) {
        if (step.spent()) {
            document_->undoSteps.pop_back();
        }
        throw;
    }
    document_->undoSteps.pop_back();
    // The flag is not compared with the file: a creation made and undone after a save still counts
    // as a change.
    document_->changed = true;
}

void ReviewSession::show(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    ComPtr<IIdMapItem> drawing;
    check(document_->host.idMap().getDrawObjectFromId(markup.id, &drawing), L"getDrawObjectFromId");
    showMarkup(out_, markup.label, *metaData.Get(), *drawing.Get(), document_->names);
}

void ReviewSession::history(const MarkupRef& markup)
{
    showHistory(out_, markup.label, *metaDataOf(markup).Get());
}

void ReviewSession::list(const MarkupRef& markup, PropertySelection selection)
{
    showProperties(out_, markup.label, *metaDataOf(markup).Get(), selection);
}

void ReviewSession::report()
{
    const std::vector<ReportRow> rows = reportRows(*document_);
    if (rows.empty()) {
        out_.line(L"  map report: no markups");
        return;
    }
    out_.line(L"  map report:");
    out_.line(L"    " + reportHeader());
    // One text for every line, its room kept from one to the next.
    std::wstring printed;
    for (const ReportRow& row : rows) {
        printed.assign(L"    ").append(row.line);
        out_.line(printed);
    }
}

void ReviewSession::markups()
{
    const std::vector<ReportRow> rows = reportRows(*document_);
    if (rows.empty()) {
        out_.line(L"  no markups");
        return;
    }
    out_.line(L"  " + std::to_wstring(rows.size()) +
              L" markup(s), in the report's order: id name, type name, label, status, author");
    for (const ReportRow& row : rows) {
        // Id 0 marks a row that belongs to no mapped markup; resolve refuses 0 as an id, so the
        // two cannot be confused.
        if (row.id == 0) {
            out_.line(L"    ? (a report line of no mapped markup) " + row.line);
            continue;
        }
        out_.line(L"    " + std::to_wstring(row.id) + L" " + (row.name.empty() ? L"-" : row.name) + L", " +
                  inQuotes(row.fields[0]) + L", " + inQuotes(row.label) + L", " + inQuotes(row.status) + L", " +
                  inQuotes(row.author));
    }
}

// Writes web annotations or CSV, as the file's name asks. Annotations are made from the stored
// form of the document, CSV from the report rows. Neither touches path or changed: an export is no
// save.
void ReviewSession::exportReport(const std::wstring& path)
{
    if (isAnnotationFile(path)) {
        const StoredDocument stored = storeDocument(*document_);
        replaceFile(path, annotationsJson(stored));
        std::size_t markups = 0;
        for (const StoredInstance& instance : stored.instances) {
            // Unmapped instances are stored without a markup id, so they are left out of the
            // count: three instances with one unmapped give 2.
            markups += instance.markupId ? 1 : 0;
        }
        out_.line(L"  " + std::to_wstring(markups) + L" markup(s) written to " + path +
                  L" as web annotations (JSON-LD)");
        return;
    }
    const std::vector<ReportRow> rows = reportRows(*document_);
    CsvText csv;
    const std::vector<std::wstring> header(kReportFields.begin(), kReportFields.end());
    csv.addRecord(header);
    for (const ReportRow& row : rows) {
        csv.addRecord(row.exported);
    }
    replaceFile(path, csv.bytes());
    out_.line(L"  report written to " + path + L": " +
              (rows.empty() ? L"no markups, the header row only"
                            : std::to_wstring(rows.size()) + L" row(s) under the header row"));
}

void ReviewSession::save(const std::optional<std::wstring>& file)
{
    if (!file && !document_->path) {
        throw CommandError(L"expected a file: the document was neither opened from one nor saved yet");
    }
    const std::wstring path = file ? *file : *document_->path;
    const StoredDocument stored = storeDocument(*document_);
    replaceFile(path, writeDocument(stored));
    // These follow the write, so a save that throws leaves the document marked as changed and tied
    // to its former file.
    document_->path = path;
    document_->changed = false;
    std::size_t mapped = 0;
    for (const StoredInstance& instance : stored.instances) {
        mapped += instance.markupId ? 1 : 0;
    }
    documentName_ = path;
    out_.line(L"  saved " + std::to_wstring(stored.instances.size()) + L" instance(s), " + std::to_wstring(mapped) +
              L" of them mapped markups, to " + path);
}

// Builds the new document completely beside the open one and swaps it in at the end, which is why
// a file that cannot be read or loaded costs nothing.
void ReviewSession::open(const std::wstring& path)
{
    const std::wstring unchanged = L"; the open document is unchanged";
    std::string bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const ComFailure& failure) {
        throw CommandError(L"cannot read " + path + L": " + describeHresult(failure.code()) + unchanged);
    }
    std::unique_ptr<OpenDocument> opened;
    try {
        StoredDocument stored = readDocument(bytes);
        // The file's bytes are not needed while the document is made: a large one holds much memory.
        std::string().swap(bytes);
        out_.line(L"  opening " + path + L" as a new document");
        opened = loadDocument(stored, out_, steps_);
    } catch (const HostError& error) {
        throw CommandError(path + L": " + error.message() + unchanged);
    }
    opened->path = path;
    // The old document and its undo steps go; the opened one starts with none.
    document_ = std::move(opened);
    speakAsReviewer();
    // Drops the documents kept from before merges, so undo cannot lead back past an open.
    beforeMerges_.clear();
    documentName_ = path;
    out_.line(L"  opened " + path + L": " + std::to_wstring(document_->host.document().size()) +
              L" instance(s); the history of each markup is now its kept history");
}

// Makes a third document from the open one and the file. If mergeFile throws, the open one is
// still in place; afterwards it is kept whole, undo steps included, for undo.
void ReviewSession::merge(const std::wstring& path)
{
    std::unique_ptr<OpenDocument> merged = mergeFile(*document_, path, out_, steps_);
    // The merged document keeps the open one's file, so a save without a name goes there and not
    // to the file merged in.
    merged->path = document_->path;
    merged->changed = true;
    beforeMerges_.push_back(DocumentBeforeMerge{path, L"merge", std::move(document_)});
    document_ = std::move(merged);
    speakAsReviewer();
}

void ReviewSession::importAnnotations(const std::wstring& path)
{
    // Taken before the import so that readAnnotations gets the document's next free instance
    // number for the markups it reads.
    const std::int64_t firstFree = document_->nextInstanceNumber;
    std::unique_ptr<OpenDocument> imported = mergeReadFile(
        *document_, path, MergeWords{L"importing", L"imported"},
        [firstFree](std::string_view text) { return readAnnotations(text, firstFree); }, out_, steps_, true);
    imported->path = document_->path;
    imported->changed = true;
    beforeMerges_.push_back(DocumentBeforeMerge{path, L"import", std::move(document_)});
    document_ = std::move(imported);
    speakAsReviewer();
}

void ReviewSession::summary(const std::wstring& path)
{
    const std::vector<ReportRow> rows = reportRows(*document_);
    const StoredDocument stored = storeDocument(*document_);
    SYSTEMTIME now;
    GetSystemTime(&now);
    wchar_t madeAt[32];
    // The text is 20 characters for a four-digit year, as in 2031-04-05 06:07 UTC, so 32 leaves
    // room for the closing null.
    swprintf(madeAt, 32, L"%04u-%02u-%02u %02u:%02u UTC", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
    // documentName_ is set by save and open. After a merge the page therefore still names the
    // document's own file.
    const std::string page =
        summaryPage(SummaryInput{documentName_.empty() ? L"unsaved document" : documentName_, madeAt, &stored, &rows});
    replaceFile(path, page);
    out_.line(L"  summary page written to " + path + L": " + std::to_wstring(rows.size()) + L" report row(s)");
}

} // namespace demo
