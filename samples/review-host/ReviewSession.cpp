/*
 * Carries out the session's commands on markups: creating, changing, deleting, unmapping, undoing
 * and printing them. resolve turns a typed reference into a MarkupRef, and metaDataOf turns that
 * into the metadata object through the host's id map. names_ holds a mapped flag beside each name,
 * which create, remove and unmap set to follow the id map. create and remove each leave a step in
 * undoSteps_, and undo runs the newest first. Failures leave as CommandError or ComFailure.
 */
#include "ReviewSession.h"

#include "DrawingObject.h"
#include "Failures.h"
#include "HostInstances.h"
#include "MarkupViews.h"
#include "Text.h"

#include "hostcom/Scoped.h"

#include <algorithm>
#include <cwctype>

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

constexpr unsigned long long kLargestMarkupId = 0x7FFFFFFF;

std::wstring markupLabel(MarkupId id)
{
    return L"markup " + std::to_wstring(id);
}

} // namespace

ReviewSession::ReviewSession(Output& out) : out_(out), host_(out, names_) {}

MarkupRef ReviewSession::resolve(std::wstring_view reference) const
{
    const auto isDigit = [](wchar_t c) { return std::iswdigit(c) != 0; };
    // checkNew demands a letter at the start of a name, so a reference of digits alone can only be
    // an id. An empty reference goes on to the name look-up, which finds nothing.
    if (!reference.empty() && std::all_of(reference.begin(), reference.end(), isDigit)) {
        unsigned long long number = 0;
        for (const wchar_t digit : reference) {
            number = number * 10 + static_cast<unsigned>(digit - L'0');
            // Stopping at the first value above the limit keeps a long run of digits from
            // overflowing number. Leading zeros do no harm: "007" gives 7.
            if (number > kLargestMarkupId) {
                break;
            }
        }
        if (number == 0 || number > kLargestMarkupId) {
            throw CommandError(L"expected a markup id from 1 to 2147483647, not " + std::wstring(reference));
        }
        const auto id = static_cast<MarkupId>(number);
        const std::optional<NamedMarkup> named = names_.byMappedId(id);
        // An id without a mapped name is accepted and labelled, for example, "markup 7". The id
        // map is not asked here, so an id it does not hold comes to light only when a command uses
        // it.
        return MarkupRef{id, named ? named->name : markupLabel(id)};
    }
    const std::optional<NamedMarkup> named = names_.byName(reference);
    if (!named) {
        throw CommandError(L"no markup is named \"" + std::wstring(reference) +
                           L"\"; expected a name given by create, or a markup id");
    }
    // An unmapped markup keeps its name in the list, so it gets a message of its own instead of
    // "no markup is named".
    if (!named->mapped) {
        throw CommandError(L"markup \"" + named->name +
                           L"\" is not in the id map (deleted or unmapped); expected a mapped markup");
    }
    return MarkupRef{named->id, named->name};
}

ComPtr<IMetaData3> ReviewSession::metaDataOf(const MarkupRef& markup) const
{
    ComPtr<IMetaData2> metaData;
    check(host_.idMap().getMetaDataFromId(markup.id, &metaData),
          L"getMetaDataFromId(" + std::to_wstring(markup.id) + L")");
    // The id map answers with IMetaData2; the commands also need the members of IMetaData3, so the
    // same object is asked for that interface. The pointer returned holds its own reference and
    // stays valid after the map lets go of the object.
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

// Reads a value back from the metadata object and prints it, so the line shows what the object now
// holds and not what the command passed in. get is a pointer to the getter, which lets one method
// serve any BSTR field.
void ReviewSession::printValue(const MarkupRef& markup, std::wstring_view what,
                               HRESULT (STDMETHODCALLTYPE IMetaData3::*get)(BSTR*), IMetaData3& metaData)
{
    hostcom::ScopedBstr value;
    check((metaData.*get)(value.receive()), L"reading " + std::wstring(what));
    out_.line(L"  " + markup.label + L": " + std::wstring(what) + L" " + inQuotes(bstrText(value.get())));
}

void ReviewSession::create(const NewMarkup& markup)
{
    // The name and the parent are checked before any id is drawn, since asking the id map for the
    // next id uses it up. A refused command therefore leaves no gap in the numbering.
    names_.checkNew(markup.name);
    std::wstring parentInstanceId;
    if (markup.parent) {
        parentInstanceId = instanceIdOf(*metaDataOf(*markup.parent).Get());
    }
    IIdMap3& idMap = host_.idMap();
    MarkupId id = 0;
    check(idMap.getNextMarkupId(&id), L"getNextMarkupId");
    hostcom::ScopedBstr instanceId;
    check(idMap.getNextInstanceId(instanceId.receive()), L"getNextInstanceId");

    // Named before the creation, so that its creation message is told by name.
    const NamedMarkup named{markup.name, id, bstrText(instanceId.get()), false};
    names_.add(named);
    // The step is made before the call because CreateMetaData takes its delta, the same record
    // that undo later hands back to the factory. It joins undoSteps_ only after both mappings are
    // in place.
    auto step = std::make_unique<CreationUndo>(named);
    ComPtr<IMetaData2> metaData;
    const hostcom::ScopedBstr author(markup.author.c_str());
    const hostcom::ScopedBstr label(markup.label.c_str());
    const hostcom::ScopedBstr history(L"");
    const hostcom::ScopedBstr name(markup.markupName.c_str());
    const hostcom::ScopedBstr view(markup.view.c_str());
    const hostcom::ScopedBstr markupType(markup.markupType.c_str());
    const hostcom::ScopedBstr displayType(markup.displayType.c_str());
    const hostcom::ScopedBstr parent(parentInstanceId.c_str());
    const HRESULT created = host_.factory().CreateMetaData(instanceId.get(), author.get(), label.get(), history.get(),
                                                           name.get(), view.get(), markupType.get(), displayType.get(),
                                                           parent.get(), VARIANT_TRUE, step->delta(), &metaData);
    // With no metadata object there is no markup for the name to stand for. Dropping it before
    // check throws lets the next create use the name again.
    if (!metaData) {
        names_.remove(markup.name);
    }
    check(created, L"CreateMetaData");

    const ComPtr<DrawingObject> drawing = DrawingObject::create(markup.displayType);
    check(idMap.addDrawObjectMapping(id, drawing.Get()), L"addDrawObjectMapping");
    check(idMap.addMetaDataMapping(id, metaData.Get()), L"addMetaDataMapping");
    // Entered as unmapped above, the name becomes usable in resolve only now that the id leads to
    // both the drawing object and the metadata.
    names_.setMapped(markup.name, true);
    undoSteps_.push_back(std::move(step));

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
    printValue(markup, L"Status", &IMetaData3::get_Status, *metaData.Get());
}

void ReviewSession::setNotes(const MarkupRef& markup, const std::wstring& notes)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const hostcom::ScopedBstr value(notes.c_str());
    check(metaData->put_notes(value.get()), L"put_notes");
    // The text printed is the command's argument, not a value read back as in setStatus.
    out_.line(L"  " + markup.label + L": notes " + inQuotes(notes));
}

void ReviewSession::put(const MarkupRef& markup, const MarkupProperty& property, const std::wstring& value)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const hostcom::ScopedBstr text(value.c_str());
    // property carries both the setter and the name of the call for a failure message, so a new
    // BSTR property needs no method of its own here.
    check((metaData.Get()->*property.put)(text.get()), std::wstring(property.call));
    out_.line(L"  " + markup.label + L": " + std::wstring(property.name) + L" " + inQuotes(value));
}

void ReviewSession::updateModified(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    check(metaData->UpdateModified(), L"UpdateModified");
    // The caller passes no value to UpdateModified, so the result has to be read from the object
    // to be printed.
    printValue(markup, L"modified", &IMetaData3::get_modified, *metaData.Get());
}

void ReviewSession::select(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    check(metaData->_FireSelectionEvent(), L"_FireSelectionEvent");
    out_.line(L"  " + markup.label + L": selected");
}

void ReviewSession::remove(const MarkupRef& markup)
{
    // The metadata stays held here until the deletion is done: unmap lets go of the map's reference.
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    const samplehost::SampleInstance& instance = documentInstanceOf(host_.document(), *metaData.Get());
    // This look-up must come before setMapped below, because byMappedId passes over unmapped
    // entries.
    const std::optional<NamedMarkup> named = names_.byMappedId(markup.id);
    auto step = std::make_unique<DeletionUndo>(
        named ? *named : NamedMarkup{markup.label, markup.id, instance.instanceId(), false}, instance.kind(),
        copyProperties(instance));

    // Out of the map first: the deletion message and the index need the instance, which the deletion removes.
    check(host_.idMap().unmap(markup.id), L"unmap");
    if (named) {
        names_.setMapped(named->name, false);
    }
    check(host_.factory().DeleteMetaData(metaData.Get(), step->delta()), L"DeleteMetaData");
    // Recorded only once the deletion has succeeded, so undo does not try to restore a markup that
    // was never deleted.
    undoSteps_.push_back(std::move(step));
    out_.line(L"  " + markup.label + L": deleted from the document; undo brings it back");
}

void ReviewSession::unmap(const MarkupRef& markup)
{
    check(host_.idMap().unmap(markup.id), L"unmap");
    // names_ still has the entry marked as mapped at this point, so it can be found by id even
    // though the id map has let go. No undo step is made, and the name stays taken.
    if (const std::optional<NamedMarkup> named = names_.byMappedId(markup.id)) {
        names_.setMapped(named->name, false);
    }
    out_.line(L"  " + markup.label + L": out of the id map; its instance stays in the document");
}

void ReviewSession::undo()
{
    if (undoSteps_.empty()) {
        throw CommandError(L"nothing to undo; expected a create or a delete first");
    }
    // The step leaves the list before it runs. If its undo throws, it is spent, and the next undo
    // takes the step before it.
    const std::unique_ptr<UndoStep> step = std::move(undoSteps_.back());
    undoSteps_.pop_back();
    out_.line(L"  undoing the " + std::wstring(step->action()) + L" of " + step->markup().name);
    step->undo(host_, names_, out_);
}

void ReviewSession::show(const MarkupRef& markup)
{
    const ComPtr<IMetaData3> metaData = metaDataOf(markup);
    ComPtr<IIdMapItem> drawing;
    // Both objects are fetched before anything is printed, so a failed look-up leaves no
    // half-shown markup.
    check(host_.idMap().getDrawObjectFromId(markup.id, &drawing), L"getDrawObjectFromId");
    showMarkup(out_, markup.label, *metaData.Get(), *drawing.Get(), names_);
}

void ReviewSession::history(const MarkupRef& markup)
{
    // The temporary pointer from metaDataOf lives until the whole call ends, so the reference
    // passed on stays valid while it prints.
    showHistory(out_, markup.label, *metaDataOf(markup).Get());
}

void ReviewSession::list(const MarkupRef& markup, PropertySelection selection)
{
    showProperties(out_, markup.label, *metaDataOf(markup).Get(), selection);
}

void ReviewSession::report()
{
    showReport(out_, host_.idMap());
}

} // namespace demo
