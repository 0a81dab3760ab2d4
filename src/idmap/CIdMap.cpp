#include "idmap/CIdMap.h"

#include "com/HResult.h"
#include "com/Scoped.h"
#include "com/TypeInfo.h"

#include <memory>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// The id an object says it has, when that is a valid one; 0 otherwise.
MarkupId claimedId(IIdMapItem* item)
{
    MarkupId id = 0;
    if (FAILED(item->get_Id(&id)) || id <= 0) {
        return 0;
    }
    return id;
}

} // namespace

CIdMap::~CIdMap()
{
    releaseAll();
}

IdMapEntry* CIdMap::entryOf(MarkupId id) const
{
    const auto found = idMap.find(id);
    return found == idMap.end() ? nullptr : found->second.get();
}

STDMETHODIMP CIdMap::addDrawObjectMapping(MarkupId Id, IIdMapItem* spDrawObject)
{
    TESSEL_RETURN_HR_IF(E_INVALIDARG, Id <= 0);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spDrawObject);
    return comCall(unknown(), [&] {
        // A drawing object that is replaced is given back once the map is consistent again. (The
        // platform's ComPtr copies on move assignment, so the reference changes hands by swap.)
        ComPtr<IIdMapItem> replaced;
        if (IdMapEntry* entry = entryOf(Id)) {
            replaced.Swap(entry->drawObject);
            TESSEL_RETURN_HR_IF(E_FAIL, !entry->metaData);
        } else {
            idMap.emplace(Id, std::make_unique<IdMapEntry>());
        }
        spDrawObject->put_Id(Id);
        // The object may have come back into the map: the mapping stands only if the id still
        // has an entry, and then replaces whatever drawing object the entry took meanwhile.
        IdMapEntry* entry = entryOf(Id);
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, entry);
        ComPtr<IIdMapItem> meanwhile;
        meanwhile.Swap(entry->drawObject);
        entry->drawObject = spDrawObject;
        return S_OK;
    });
}

STDMETHODIMP CIdMap::addMetaDataMapping(MarkupId Id, IMetaData2* spMetaData)
{
    TESSEL_RETURN_HR_IF(E_INVALIDARG, Id < 1);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spMetaData);
    return comCall(unknown(), [&] {
        const IdMapEntry* existing = entryOf(Id);
        TESSEL_RETURN_HR_IF(E_FAIL, existing && (existing->metaData || !existing->drawObject));
        if (!existing) {
            idMap.emplace(Id, std::make_unique<IdMapEntry>());
        }
        // Each call into the object may come back into the map, so the entry is looked up again
        // after each one: the mapping goes on only while the id has an entry free for metadata.
        ComPtr<IIdMapItem> item;
        TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, FAILED(spMetaData->QueryInterface(IID_PPV_ARGS(&item))));
        item->put_Id(Id);
        IdMapEntry* entry = entryOf(Id);
        TESSEL_RETURN_HR_IF(E_FAIL, !entry || entry->metaData);
        entry->metaData = spMetaData;
        ScopedBstr instanceId;
        TESSEL_RETURN_HR_IF(E_FAIL, FAILED(spMetaData->get_instanceId(instanceId.receive())));
        entry = entryOf(Id);
        TESSEL_RETURN_HR_IF(E_FAIL, !entry || entry->metaData.Get() != spMetaData);
        // A text already indexed keeps its key and takes the new id.
        InstanceIdKey key = instanceIdKey(instanceId.get());
        ScopedBstr indexed(key.c_str(), static_cast<UINT>(key.text().size()));
        instanceIdIndex.insert_or_assign(key, Id);
        entry->indexedInstanceId = std::move(indexed);
        return S_OK;
    });
}

STDMETHODIMP CIdMap::getDrawObjectFromId(MarkupId Id, IIdMapItem** spDrawObject)
{
    if (spDrawObject) {
        *spDrawObject = nullptr;
    }
    TESSEL_RETURN_HR_IF(E_INVALIDARG, Id <= 0);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spDrawObject);
    const IdMapEntry* entry = entryOf(Id);
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, entry);
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, entry->drawObject);
    return entry->drawObject.CopyTo(spDrawObject);
}

STDMETHODIMP CIdMap::getMetaDataFromId(MarkupId Id, IMetaData2** spMetaData)
{
    if (spMetaData) {
        *spMetaData = nullptr;
    }
    TESSEL_RETURN_HR_IF(E_INVALIDARG, Id <= 0);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spMetaData);
    const IdMapEntry* entry = entryOf(Id);
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, entry);
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, entry->metaData);
    return entry->metaData.CopyTo(spMetaData);
}

// The two lookups through an object trust the id it claims; they do not check that the object
// is the one mapped.
STDMETHODIMP CIdMap::getDrawObjectFromMetaData(IMetaData2* spMetaData, IIdMapItem** spDrawObject)
{
    if (spDrawObject) {
        *spDrawObject = nullptr;
    }
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spMetaData);
    return comCall(unknown(), [&] {
        ComPtr<IIdMapItem> item;
        TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, FAILED(spMetaData->QueryInterface(IID_PPV_ARGS(&item))));
        return getDrawObjectFromId(claimedId(item.Get()), spDrawObject);
    });
}

STDMETHODIMP CIdMap::getMetaDataFromDrawObject(IIdMapItem* spDrawObject, IMetaData2** spMetaData)
{
    if (spMetaData) {
        *spMetaData = nullptr;
    }
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, spDrawObject);
    return comCall(unknown(), [&] { return getMetaDataFromId(claimedId(spDrawObject), spMetaData); });
}

STDMETHODIMP CIdMap::getIdFromDrawObject(IIdMapItem* spDrawObject, MarkupId* Id)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, spDrawObject);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, Id);
    return comCall(unknown(), [&] {
        const MarkupId id = claimedId(spDrawObject);
        TESSEL_RETURN_HR_IF(E_FAIL, id == 0);
        const IdMapEntry* entry = entryOf(id);
        TESSEL_RETURN_HR_IF(E_FAIL, !entry || entry->drawObject.Get() != spDrawObject);
        *Id = id;
        return S_OK;
    });
}

STDMETHODIMP CIdMap::getIdFromMetaData(IMetaData2* spMetaData, MarkupId* Id)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, spMetaData);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, Id);
    return comCall(unknown(), [&] {
        ComPtr<IIdMapItem> item;
        TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, FAILED(spMetaData->QueryInterface(IID_PPV_ARGS(&item))));
        const MarkupId id = claimedId(item.Get());
        TESSEL_RETURN_HR_IF(E_FAIL, id == 0);
        const IdMapEntry* entry = entryOf(id);
        TESSEL_RETURN_HR_IF(E_FAIL, !entry || entry->metaData.Get() != spMetaData);
        *Id = id;
        return S_OK;
    });
}

STDMETHODIMP CIdMap::unmap(MarkupId Id)
{
    // The sequence is derived before the id's instance id leaves the index.
    TESSEL_RETURN_IF_FAILED(readyInstanceIdSeq());
    TESSEL_RETURN_HR_IF(E_INVALIDARG, Id <= 0);
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, entryOf(Id));
    return comCall(unknown(), [&] {
        if (ComPtr<IMetaData2> metaData = entryOf(Id)->metaData) {
            ScopedBstr instanceId;
            if (FAILED(metaData->get_instanceId(instanceId.receive()))) {
                // Metadata that can no longer tell its instance id, as one whose instance was
                // deleted: the key it was indexed under goes with it, if it still names this id.
                forgetIndexedInstanceId(Id);
            } else {
                TESSEL_RETURN_HR_IF(E_FAIL, instanceIdIndex.erase(instanceIdKey(instanceId.get())) == 0);
                // Listeners see the markup still mapped, its instance id no longer indexed.
                metaData->_FireDeletionEvent();
                if (IdMapEntry* entry = entryOf(Id)) {
                    entry->metaData.Reset();
                }
                metaData.Reset();
            }
        }
        // The calls into the metadata may have come back into the map and removed the id already.
        if (const auto found = idMap.find(Id); found != idMap.end()) {
            const std::unique_ptr<IdMapEntry> removed = std::move(found->second);
            idMap.erase(found);
            removed->drawObject.Reset();
            removed->metaData.Reset();
        }
        return S_OK;
    });
}

void CIdMap::forgetIndexedInstanceId(MarkupId id)
{
    const IdMapEntry* entry = entryOf(id);
    if (!entry || !entry->indexedInstanceId.get()) {
        return;
    }
    const MarkupId* found = instanceIdIndex.find(entry->indexedInstanceId.get());
    if (found && *found == id) {
        instanceIdIndex.erase(instanceIdKey(entry->indexedInstanceId.get()));
    }
}

STDMETHODIMP CIdMap::clearAllMaps()
{
    // A release below may drop the host's last reference to the map.
    return comCall(unknown(), [&] {
        releaseAll();
        return S_OK;
    });
}

void CIdMap::releaseAll() noexcept
{
    // The map is emptied before any object is given back, so that code run by a release finds
    // no entry that is being freed. The id counters and the sequence stay as they are.
    IdMap entries;
    entries.swap(idMap);
    instanceIdIndex.clear();
    for (auto& [id, entry] : entries) {
        entry->metaData.Reset();
        entry->drawObject.Reset();
        entry.reset();
    }
}

STDMETHODIMP CIdMap::GetClassInfo(ITypeInfo** ppTI)
{
    return coclassTypeInfo(CLSID_CIdMap, ppTI);
}

STDMETHODIMP CIdMap::InterfaceSupportsErrorInfo(REFIID riid)
{
    return InlineIsEqualGUID(riid, IID_IIdMap2) ? S_OK : S_FALSE;
}

} // namespace tessel
