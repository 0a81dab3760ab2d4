// The identity map of the markups: a markup id tied to the host's drawing object and to the
// markup's metadata, an index from instance id to markup id, the sequences of fresh markup ids
// and instance ids, and the text report of all markups. It holds one reference to every mapped
// object and gives them all back when its last reference goes.
#pragma once

#include "idmap/IdMapEntry.h"
#include "idmap/InstanceIdKey.h"
#include "idmap/InstanceNumbers.h"
#include "com/ComObject.h"

#include "Tessel.h"

#include <vector>

namespace tessel {

class CIdMap : public IIdMap3, public IProvideClassInfo, public ISupportErrorInfo {
public:
    static constexpr InterfaceEntry interfaceMap[] = {
        interfaceEntry<CIdMap, IIdMap3>(),
        interfaceEntry<CIdMap, IIdMap2>(),
        interfaceEntry<CIdMap, IProvideClassInfo>(),
        interfaceEntry<CIdMap, ISupportErrorInfo>(),
    };

    CIdMap() = default;
    virtual ~CIdMap();
    CIdMap(const CIdMap&) = delete;
    CIdMap& operator=(const CIdMap&) = delete;

    // IIdMap2: the maps
    STDMETHODIMP addDrawObjectMapping(MarkupId Id, IIdMapItem* spDrawObject) override;
    STDMETHODIMP addMetaDataMapping(MarkupId Id, IMetaData2* spMetaData) override;
    STDMETHODIMP getDrawObjectFromId(MarkupId Id, IIdMapItem** spDrawObject) override;
    STDMETHODIMP getDrawObjectFromMetaData(IMetaData2* spMetaData, IIdMapItem** spDrawObject) override;
    STDMETHODIMP getMetaDataFromId(MarkupId Id, IMetaData2** spMetaData) override;
    STDMETHODIMP getMetaDataFromDrawObject(IIdMapItem* spDrawObject, IMetaData2** spMetaData) override;
    STDMETHODIMP getIdFromDrawObject(IIdMapItem* spDrawObject, MarkupId* Id) override;
    STDMETHODIMP getIdFromMetaData(IMetaData2* spMetaData, MarkupId* Id) override;
    STDMETHODIMP unmap(MarkupId Id) override;
    STDMETHODIMP clearAllMaps() override;

    // IIdMap2: the sequences
    STDMETHODIMP getNextMarkupId(MarkupId* Id) override;
    STDMETHODIMP getNextMarkupIdAsVariant(VARIANT* vId) override;
    STDMETHODIMP getMarkupIdFromVariant(VARIANT vId, MarkupId* Id) override;
    STDMETHODIMP initializeInstanceIdSeq() override;
    STDMETHODIMP getNextInstanceId(BSTR* pbstrId) override;
    STDMETHODIMP getMarkupIdFromInstanceId(BSTR instId, MarkupId* markupId) override;

    // IIdMap3
    STDMETHODIMP getMetaDataMapText(BSTR* pbstrText) override;

    // IProvideClassInfo
    STDMETHODIMP GetClassInfo(ITypeInfo** ppTI) override;

    // ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

private:
    // The object's own identity, for a reference held across a call out of the module.
    IUnknown* unknown() { return static_cast<IIdMap3*>(this); }
    // Empties the maps, then gives back every mapped object.
    void releaseAll() noexcept;
    // The entry of an id, or null.
    IdMapEntry* entryOf(MarkupId id) const;
    // Removes the key that the id's metadata was indexed under, when it still names the id.
    void forgetIndexedInstanceId(MarkupId id);
    // Runs the lazy initialization of the instance id sequence once.
    HRESULT readyInstanceIdSeq();

    IdMap idMap;
    InstanceIdIndex instanceIdIndex;
    MarkupId lastMarkupId = 0;
    InstanceNumberSequence nextInstanceNumber;
    bool instanceIdSeqReady = false;
};

} // namespace tessel
