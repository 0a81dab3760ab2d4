// The open document taken down to its stored form, and a stored one loaded as a new open document.
#include "document/DocumentSnapshot.h"

#include "DemoConstants.h"
#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "viewer/DrawingObject.h"
#include "viewer/HostInstances.h"

#include "hostcom/Scoped.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <memory>
#include <unordered_map>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

// Carries a document between its open and its stored form. Saving walks the host's instances and
// gathers for each its markup id, name and properties. Loading builds a fresh document in two
// phases: first every instance is added, filled, named and, if it has a markup id, mapped; then
// the id counters are set and the creation events fire. Load failures tied to one instance become
// DocumentError with its index and name, and the unfinished document is destroyed as the exception
// leaves.
constexpr wchar_t kParentProperty[] = L"ParentId";

// Gives the prefix of load errors, such as "instances[2] (Door)", counting from 0; an unnamed
// instance shows its instance id instead.
std::wstring instancePath(std::size_t at, const StoredInstance& instance)
{
    return L"instances[" + std::to_wstring(at) + L"] (" +
           (instance.name.empty() ? instance.instanceId : instance.name) + L")";
}

// Any failed lookup counts as unmapped, whatever its code, so callers can't tell a missing id from
// another error.
std::optional<MarkupId> mappedIdOf(IIdMap3& idMap, const std::wstring& instanceId)
{
    const hostcom::ScopedBstr key(instanceId.c_str());
    MarkupId id = 0;
    return SUCCEEDED(idMap.getMarkupIdFromInstanceId(key.get(), &id)) ? std::optional(id) : std::nullopt;
}

// Throws DocumentError naming the instance when the call failed.
void checkLoad(HRESULT result, const std::wstring& where, const wchar_t* call)
{
    if (FAILED(result)) {
        throw DocumentError(where + L": " + call + L" failed with " + describeHresult(result));
    }
}

// A markup of the loaded document, mapped and waiting to be announced.
struct LoadedMarkup {
    // This reference keeps the record at hand from its mapping until the second phase of
    // loadDocument fires its event.
    ComPtr<IMetaData2> metaData;
};

void addProperties(samplehost::SampleInstance& instance, const StoredInstance& stored)
{
    KVXToolkit::KVXPropertyContainer* container = instance.properties();
    for (const StoredProperty& property : stored.properties) {
        container->addProperty(new KVXToolkit::KVXProperty(property.name.c_str(), property.value.c_str(),
                                                           property.category.c_str(), property.type.c_str(),
                                                           property.units.c_str()),
                               true);
    }
}

// Needs stored.markupId to be set, since it is dereferenced without a check; loadDocument calls
// this only for entries that have one. The record is created first because both its display type,
// which shapes the drawing, and the later metadata mapping depend on it.
ComPtr<IMetaData2> mapInstance(OpenDocument& document, HostSteps& steps, samplehost::SampleInstance& instance,
                               const StoredInstance& stored, const std::wstring& where)
{
    IIdMap3& idMap = document.host.idMap();
    ComPtr<IMetaData2> metaData;
    const hostcom::ScopedBstr page(kPageDescriptor);
    checkLoad(steps.run(L"CreateMetaDataFromInstance",
                        [&] {
                            return document.host.factory().CreateMetaDataFromInstance(instanceHandle(instance),
                                                                                      page.get(), &metaData);
                        }),
              where, L"CreateMetaDataFromInstance");
    // A record of the older form may have no display type: the drawing then shows no shape.
    ComPtr<IMetaData3> record;
    // Stays null when the record lacks the newer interface; bstrText then turns it into the empty
    // text that DrawingObject::create receives.
    hostcom::ScopedBstr shape;
    if (SUCCEEDED(metaData.As(&record))) {
        record->get_displayType(shape.receive());
    }
    const ComPtr<DrawingObject> drawing = DrawingObject::create(bstrText(shape.get()));
    checkLoad(
        steps.run(L"addDrawObjectMapping", [&] { return idMap.addDrawObjectMapping(*stored.markupId, drawing.Get()); }),
        where, L"addDrawObjectMapping");
    checkLoad(
        steps.run(L"addMetaDataMapping", [&] { return idMap.addMetaDataMapping(*stored.markupId, metaData.Get()); }),
        where, L"addMetaDataMapping");
    // The id map compares instance ids as the platform compares texts, which may
    // take two different texts for one: each must find its own markup again.
    const std::optional<MarkupId> found = mappedIdOf(idMap, stored.instanceId);
    // Both sides are optionals, so finding no markup differs from the stored id just as a wrong
    // one does. If the entry is stored as markup 7 and the lookup gives 3, the load stops here
    // instead of leaving later lookups by instance id to reach the wrong markup.
    if (found != stored.markupId) {
        throw DocumentError(where + L".instanceId: the id map finds " +
                            (found ? L"markup " + std::to_wstring(*found) : std::wstring(L"no markup")) +
                            L" under this instance id, not markup " + std::to_wstring(*stored.markupId) +
                            L"; expected instance ids that the id map tells apart");
    }
    return metaData;
}

// Tessel wraps an instance with the properties it holds; should the wrapping
// give a stored property another category, type or units, the document would
// not be what the file says, and a save would write it changed: such a file is
// refused, naming the property and both attributes.
void checkAttributesKept(const samplehost::SampleInstance& instance, const StoredInstance& stored,
                         const std::wstring& where)
{
    const std::vector<KVXToolkit::KVXProperty> held = copyProperties(instance);
    // The container keeps the stored order, so each property is looked for at
    // its own place first; the names are indexed only when that misses.
    std::unordered_map<std::wstring, const KVXToolkit::KVXProperty*> byName;
    const auto heldAs = [&](std::size_t at, const std::wstring& name) -> const KVXToolkit::KVXProperty* {
        if (at < held.size() && kvxText(held[at].name()) == name) {
            return &held[at];
        }
        if (byName.empty()) {
            for (const KVXToolkit::KVXProperty& property : held) {
                byName.emplace(kvxText(property.name()), &property);
            }
        }
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    };
    for (std::size_t at = 0; at < stored.properties.size(); ++at) {
        const StoredProperty& property = stored.properties[at];
        const KVXToolkit::KVXProperty* now = heldAs(at, property.name);
        if (!now) {
            continue;
        }
        const std::pair<const wchar_t*, std::pair<std::wstring, std::wstring>> attributes[] = {
            {L"category", {property.category, kvxText(now->category())}},
            {L"type", {property.type, kvxText(now->type())}},
            {L"units", {property.units, kvxText(now->units())}},
        };
        for (const auto& [attribute, values] : attributes) {
            if (values.first != values.second) {
                throw DocumentError(where + L".properties[" + std::to_wstring(at) + L"]." + attribute + L": " +
                                    property.name + L" is stored with the " + attribute + L" " +
                                    inQuotes(values.first) + L", which Tessel keeps as " + inQuotes(values.second) +
                                    L"; expected the " + attribute + L" that Tessel gives it");
            }
        }
    }
}

// An unmapped instance can have a name too: it is added with markup id 0 and a false flag, and the
// flag is what tells that 0 from a real id. A name that the collection refuses with CommandError
// is rethrown as DocumentError, so the message says which instance holds it.
void nameMarkup(MarkupNames& names, const StoredInstance& stored, const std::wstring& where)
{
    if (stored.name.empty()) {
        return;
    }
    try {
        names.add(
            NamedMarkup{stored.name, stored.markupId.value_or(0), stored.instanceId, stored.markupId.has_value()});
    } catch (const CommandError& error) {
        throw DocumentError(where + L".name: " + error.message());
    }
}

} // namespace

StoredDocument storeDocument(OpenDocument& document)
{
    samplehost::SampleDocument& instances = document.host.document();
    StoredDocument stored;
    stored.nextMarkupId = document.nextMarkupId;
    stored.nextInstanceNumber = document.nextInstanceNumber;
    stored.instances.reserve(instances.size());
    for (std::size_t at = 0; at < instances.size(); ++at) {
        const samplehost::SampleInstance& instance = instances.at(at);
        StoredInstance entry;
        entry.instanceId = instance.instanceId();
        entry.markupId = mappedIdOf(document.host.idMap(), entry.instanceId);
        if (const std::optional<NamedMarkup> named = document.names.byInstanceId(entry.instanceId)) {
            entry.name = named->name;
        }
        if (const auto origin = document.renumberedFrom.find(entry.instanceId);
            origin != document.renumberedFrom.end()) {
            entry.renumberedFrom = origin->second;
        }
        // Read in place: a copy of each toolkit property first would double the allocations of a save.
        // The list is made of its exact length, counted first, as the document reader makes its lists.
        if (const KVXToolkit::KVXPropertyContainer* container = instance.properties()) {
            std::size_t count = 0;
            for (const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> counted(
                     container->getPropertiesInOrder(KVXCore::KVXString()));
                 counted && counted->valid(); counted->next()) {
                ++count;
            }
            entry.properties.reserve(count);
            const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> properties(
                container->getPropertiesInOrder(KVXCore::KVXString()));
            for (; properties && properties->valid(); properties->next()) {
                const KVXToolkit::KVXProperty& property = *properties->get();
                entry.properties.push_back(StoredProperty{kvxText(property.name()), kvxText(property.value()),
                                                          kvxText(property.category()), kvxText(property.type()),
                                                          kvxText(property.units())});
                if (entry.properties.back().name == kParentProperty) {
                    entry.parent = entry.properties.back().value;
                }
            }
        }
        stored.instances.push_back(std::move(entry));
    }
    return stored;
}

std::unique_ptr<OpenDocument> loadDocument(const StoredDocument& stored, Output& out, HostSteps& steps)
{
    auto document = std::make_unique<OpenDocument>(out);
    std::vector<LoadedMarkup> loaded;
    loaded.reserve(stored.instances.size());
    for (std::size_t at = 0; at < stored.instances.size(); ++at) {
        const StoredInstance& entry = stored.instances[at];
        const std::wstring where = instancePath(at, entry);
        samplehost::SampleInstance& instance =
            document->host.document().add(samplehost::ObservableKind::LegacyInstance, entry.instanceId);
        addProperties(instance, entry);
        nameMarkup(document->names, entry, where);
        if (entry.markupId) {
            loaded.push_back(LoadedMarkup{mapInstance(*document, steps, instance, entry, where)});
            checkAttributesKept(instance, entry, where);
        }
        if (!entry.renumberedFrom.empty()) {
            document->renumberedFrom.emplace(entry.instanceId, entry.renumberedFrom);
        }
    }
    // The document's own sequences take over where the saved session stopped, in one step.
    document->nextMarkupId = stored.nextMarkupId;
    document->nextInstanceNumber = stored.nextInstanceNumber;
    // The viewer's listeners hear of every markup of the opened document, as of a new one.
    for (const LoadedMarkup& markup : loaded) {
        check(steps.run(L"_FireCreationEvent", [&] { return markup.metaData->_FireCreationEvent(); }),
              L"_FireCreationEvent");
    }
    return document;
}

} // namespace demo
