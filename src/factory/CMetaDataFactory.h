// The object through which the host creates, wraps, deletes and restores
// markup metadata. It owns the host's typed-instance helper once it is handed
// over and holds a counted reference to the host's viewer. Each call pins the
// helper and the viewer it calls out to: a host that replaces either inside a
// callback (a listener, the helper's own calls) frees the old one only when
// the outermost call that uses it has returned.
#pragma once

#include "com/CallOut.h"
#include "com/ComObject.h"
#include "factory/CreationRecords.h"
#include "metadata/MarkupAnnouncer.h"

#include "contracts/host/TypedInstanceHelper.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <memory>

namespace tessel {

class CMetaData;

class CMetaDataFactory : public IMetaDataFactory4,
                         public IProvideClassInfo,
                         public ISupportErrorInfo,
                         public MarkupAnnouncer {
public:
    // clang-format off
    static constexpr InterfaceEntry interfaceMap[] = {
        interfaceEntry<CMetaDataFactory, IMetaDataFactory4>(),
        interfaceEntry<CMetaDataFactory, IMetaDataFactory3>(),
        interfaceEntry<CMetaDataFactory, IMetaDataFactory2>(),
        interfaceEntry<CMetaDataFactory, IProvideClassInfo>(),
        interfaceEntry<CMetaDataFactory, ISupportErrorInfo>(),
    };
    // clang-format on

    class MetaDataCommandDelta;

    CMetaDataFactory() = default;
    virtual ~CMetaDataFactory();
    CMetaDataFactory(const CMetaDataFactory&) = delete;
    CMetaDataFactory& operator=(const CMetaDataFactory&) = delete;

    // IMetaDataFactory2
    STDMETHODIMP CreateMetaDataFromInstance(VARIANT vInstance, BSTR bstrPageDescriptor,
                                            IMetaData2** pMetaData) override;
    STDMETHODIMP CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory, BSTR bstrName,
                                BSTR bstrView, BSTR bstrMarkupType, VARIANT_BOOL bUndoable, VARIANT* vCommandDelta,
                                IMetaData2** pMetaData) override;
    STDMETHODIMP UndoCreateMetaData(VARIANT vCommandDelta) override;
    STDMETHODIMP DeleteMetaData(IUnknown* pMetaData, VARIANT* vCommandDelta) override;
    STDMETHODIMP UndoDeleteMetaData(IUnknown* pNewMetaData, VARIANT vCommandDelta) override;
    STDMETHODIMP GetUsername(BSTR* pName) override;
    STDMETHODIMP put__TypedInstanceHelper(VARIANT vHelper) override;
    STDMETHODIMP put__Viewer(IDispatch* pViewer) override;

    // IMetaDataFactory3
    STDMETHODIMP CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory, BSTR bstrName,
                                BSTR bstrView, BSTR bstrMarkupType, BSTR bstrParentInstanceId, VARIANT_BOOL bUndoable,
                                VARIANT* vCommandDelta, IMetaData2** pMetaData) override;

    // IMetaDataFactory4
    STDMETHODIMP CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory, BSTR bstrName,
                                BSTR bstrView, BSTR bstrMarkupType, BSTR bstrDisplayType, BSTR bstrParentInstanceId,
                                VARIANT_BOOL bUndoable, VARIANT* vCommandDelta, IMetaData2** pMetaData) override;

    // IProvideClassInfo
    STDMETHODIMP GetClassInfo(ITypeInfo** ppTI) override;

    // ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

    // MarkupAnnouncer: to the listeners of the helper's dispatcher.
    HRESULT postMarkupCreated(TypedInstance* instance) override;
    HRESULT postMarkupModified(TypedInstance* instance) override;
    HRESULT postMarkupDeleted(TypedInstance* instance) override;
    HRESULT postObjectsPicked(TypedInstance* instance) override;

    // The snapshot of a markup's metadata that a deletion keeps for its undo; null
    // when the object does not answer IMetaData3.
    static std::unique_ptr<MetaDataCommandDelta> snapshotMetaData(IMetaData2* metaData);

private:
    // The object's own identity, for a reference held across a call out of the module.
    IUnknown* unknown() { return static_cast<IMetaDataFactory4*>(this); }
    // A new metadata object of this factory bound to the instance of a handle; `object` holds its reference.
    HRESULT makeMetaData(const VARIANT& instance, Microsoft::WRL::ComPtr<IMetaData3>& object, CMetaData*& metaData);
    // The helper deleted the instance: no metadata object of the module may read it any more.
    void instanceDeleted(TypedInstance* instance) noexcept;

    HRESULT post(HRESULT (*posting)(TypedInstanceHelper*, TypedInstance*) noexcept, TypedInstance* instance);

    CallOutTarget<TypedInstanceHelper> typedInstanceHelper;
    CallOutTarget<IOxQuiltworkViewer> viewer;
    CreationRecords creations;
};

} // namespace tessel
