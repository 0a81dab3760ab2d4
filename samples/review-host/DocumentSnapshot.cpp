/*
 * Turns an open document into plain stored values, and builds a new open document from such
 * values. storeDocument walks the host's instances in order and joins each with its markup id from
 * the id map and its name from the document's names. loadDocument goes the other way in two
 * passes: the first adds each instance with its properties, name and mapping, and the second
 * announces the mapped markups once the id counters are set. Drawings are not stored; they are
 * made again from the metadata's display type.
 */
#include "DocumentSnapshot.h"

#include "DemoConstants.h"
#include "DrawingObject.h"
#include "Failures.h"
#include "HResultNames.h"
#include "HostInstances.h"
#include "Text.h"

#include "hostcom/Scoped.h"
#include "contracts/kvx/KVXPropertyContainer.h"

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

constexpr wchar_t kParentProperty[] = L"ParentId";

// Names an entry for error messages: the third one, called Door, gives "instances[2] (Door)", and
// an entry without a name shows its instance id instead.
std::wstring instancePath(std::size_t at, const StoredInstance& instance)
{
    return L"instances[" + std::to_wstring(at) + L"] (" +
           (instance.name.empty() ? instance.instanceId : instance.name) + L")";
}

// Any failure code counts as not mapped, so an instance without a markup is stored with no markup
// id rather than ending the save.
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
    ComPtr<IMetaData2> metaData;
};

// Runs before mapInstance, so the instance already has its properties when the metadata is made
// from it. They are added in their stored order.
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

// stored.markupId must hold a value, as it is dereferenced here; loadDocument calls this only for
// such entries. The stored id is used for both mappings, so the markup keeps the number it was
// saved under.
ComPtr<IMetaData2> mapInstance(OpenDocument& document, samplehost::SampleInstance& instance,
                               const StoredInstance& stored, const std::wstring& where)
{
    IIdMap3& idMap = document.host.idMap();
    ComPtr<IMetaData2> metaData;
    const hostcom::ScopedBstr page(kPageDescriptor);
    checkLoad(document.host.factory().CreateMetaDataFromInstance(instanceHandle(instance), page.get(), &metaData),
              where, L"CreateMetaDataFromInstance");
    // A record of the older form may have no display type: the drawing then shows no shape.
    ComPtr<IMetaData3> record;
    hostcom::ScopedBstr shape;
    if (SUCCEEDED(metaData.As(&record))) {
        record->get_displayType(shape.receive());
    }
    const ComPtr<DrawingObject> drawing = DrawingObject::create(bstrText(shape.get()));
    checkLoad(idMap.addDrawObjectMapping(*stored.markupId, drawing.Get()), where, L"addDrawObjectMapping");
    checkLoad(idMap.addMetaDataMapping(*stored.markupId, metaData.Get()), where, L"addMetaDataMapping");
    return metaData;
}

void nameMarkup(MarkupNames& names, const StoredInstance& stored, const std::wstring& where)
{
    // An instance without a name stays out of the names, and storeDocument then saves it with an
    // empty name again.
    if (stored.name.empty()) {
        return;
    }
    try {
        // The last argument tells whether there is a markup at all; the 0 given for a missing id
        // is only a filler.
        names.add(
            NamedMarkup{stored.name, stored.markupId.value_or(0), stored.instanceId, stored.markupId.has_value()});
    } catch (const CommandError& error) {
        throw DocumentError(where + L".name: " + error.message());
    }
}

// A fresh id map hands out markup ids from 1: it is stepped up to the stored
// next id, so that no markup id of the saved session comes round again. The
// instance ids of markups that are gone are skipped by the session's creation.
void stepMarkupIds(OpenDocument& document, const StoredDocument& stored)
{
    MarkupId id = 0;
    // The ids handed out are thrown away. With a stored next id of 4 the loop takes 1, 2 and 3, so
    // the next new markup gets 4; with 1 it takes none.
    for (MarkupId used = 1; used < stored.nextMarkupId; ++used) {
        check(document.host.idMap().getNextMarkupId(&id), L"getNextMarkupId");
    }
    document.nextMarkupId = stored.nextMarkupId;
    document.nextInstanceNumber = stored.nextInstanceNumber;
}

} // namespace

StoredDocument storeDocument(OpenDocument& document)
{
    samplehost::SampleDocument& instances = document.host.document();
    StoredDocument stored;
    stored.nextMarkupId = document.nextMarkupId;
    stored.nextInstanceNumber = document.nextInstanceNumber;
    for (std::size_t at = 0; at < instances.size(); ++at) {
        const samplehost::SampleInstance& instance = instances.at(at);
        StoredInstance entry;
        entry.instanceId = instance.instanceId();
        entry.markupId = mappedIdOf(document.host.idMap(), entry.instanceId);
        if (const std::optional<NamedMarkup> named = document.names.byInstanceId(entry.instanceId)) {
            entry.name = named->name;
        }
        for (const KVXToolkit::KVXProperty& property : copyProperties(instance)) {
            entry.properties.push_back(StoredProperty{kvxText(property.name()), kvxText(property.value()),
                                                      kvxText(property.category()), kvxText(property.type()),
                                                      kvxText(property.units())});
            // The parent is copied out as well as kept among the properties. Loading reads it back
            // from the properties alone, and if several carry this name the last one is taken.
            if (entry.properties.back().name == kParentProperty) {
                entry.parent = entry.properties.back().value;
            }
        }
        stored.instances.push_back(std::move(entry));
    }
    return stored;
}

std::unique_ptr<OpenDocument> loadDocument(const StoredDocument& stored, Output& out)
{
    // The document is built apart from any other and handed over only at the end, so an exception
    // on the way destroys the half-loaded one.
    auto document = std::make_unique<OpenDocument>(out);
    std::vector<LoadedMarkup> loaded;
    for (std::size_t at = 0; at < stored.instances.size(); ++at) {
        const StoredInstance& entry = stored.instances[at];
        const std::wstring where = instancePath(at, entry);
        samplehost::SampleInstance& instance =
            document->host.document().add(samplehost::ObservableKind::LegacyInstance, entry.instanceId);
        addProperties(instance, entry);
        nameMarkup(document->names, entry, where);
        if (entry.markupId) {
            // Only mapped instances are kept for the announcement; one without a markup id is
            // added to the document and gets no metadata.
            loaded.push_back(LoadedMarkup{mapInstance(*document, instance, entry, where)});
        }
    }
    stepMarkupIds(*document, stored);
    // The viewer's listeners hear of every markup of the opened document, as of a new one.
    for (const LoadedMarkup& markup : loaded) {
        check(markup.metaData->_FireCreationEvent(), L"_FireCreationEvent");
    }
    return document;
}

} // namespace demo
