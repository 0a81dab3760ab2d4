#include "factory/CMetaDataFactory.h"

#include "factory/UserName.h"
#include "messages/Announcements.h"
#include "messages/MarkupPosting.h"
#include "metadata/CMetaData.h"
#include "metadata/InstanceBindings.h"
#include "com/HResult.h"
#include "com/Scoped.h"
#include "com/TypeInfo.h"

namespace tessel {

using Microsoft::WRL::ComPtr;

CMetaDataFactory::~CMetaDataFactory()
{
    typedInstanceHelper.reset();
    viewer.Reset();
}

STDMETHODIMP CMetaDataFactory::GetUsername(BSTR* pName)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pName);
    *pName = nullptr;
    const SelfReference self(unknown());
    return comBoundary([&] {
        // A host path that ran out of memory fails the call: the system's user is no stand-in
        // for a name the host would have given.
        ScopedBstr name;
        if (viewer) {
            TESSEL_RETURN_IF_FAILED(hostUserName(viewer.Get(), name));
        }
        if (name.empty()) {
            name = systemUserName();
        }
        *pName = name.release();
        return S_OK;
    });
}

STDMETHODIMP CMetaDataFactory::put__Viewer(IDispatch* pViewer)
{
    if (pViewer == static_cast<IDispatch*>(viewer.Get())) {
        return S_OK;
    }
    const SelfReference self(unknown());
    ComPtr<IOxQuiltworkViewer> previous = std::move(viewer);
    if (pViewer) {
        pViewer->QueryInterface(IID_PPV_ARGS(&viewer));
    }
    return S_OK;
}

STDMETHODIMP CMetaDataFactory::put__TypedInstanceHelper(VARIANT vHelper)
{
    TESSEL_RETURN_HR_IF(E_INVALIDARG, vHelper.vt != VT_BYREF);
    const SelfReference self(unknown());
    return comBoundary([&] {
        // The factory owns the helper from now on; one handed over before is destroyed.
        auto* helper = static_cast<TypedInstanceHelper*>(vHelper.byref);
        if (helper != typedInstanceHelper.get()) {
            typedInstanceHelper.reset(helper);
        }
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, viewer);
        ComPtr<IOxQuiltworkViewerPrivate2> viewerPrivate;
        TESSEL_RETURN_HR_IF(E_FAIL, FAILED(viewer.As(&viewerPrivate)));
        ScopedVariant document;
        viewerPrivate->get_Document_CObject(document.receive());
        TESSEL_RETURN_HR_IF(E_FAIL, document.type() != VT_BYREF);
        if (typedInstanceHelper) {
            typedInstanceHelper->setDocument(document.get().byref);
        }
        return S_OK;
    });
}

STDMETHODIMP CMetaDataFactory::GetClassInfo(ITypeInfo** ppTI)
{
    return coclassTypeInfo(CLSID_CMetaDataFactory, ppTI);
}

STDMETHODIMP CMetaDataFactory::InterfaceSupportsErrorInfo(REFIID riid)
{
    return InlineIsEqualGUID(riid, IID_IMetaDataFactory3) ? S_OK : S_FALSE;
}

HRESULT CMetaDataFactory::makeMetaData(const VARIANT& instance, ComPtr<IMetaData3>& object, CMetaData*& metaData)
{
    TESSEL_RETURN_IF_FAILED(ComObject<CMetaData>::create(nullptr, IID_PPV_ARGS(&object)));
    TESSEL_RETURN_HR_IF_NULL(E_OUTOFMEMORY, object);
    ComPtr<IMetaDataObject> own;
    TESSEL_RETURN_IF_FAILED(object.As(&own));
    metaData = own->metaDataObject();
    metaData->attachFactory(this, this);
    return metaData->bindInstance(instance);
}

void CMetaDataFactory::instanceDeleted(TypedInstance* instance) noexcept
{
    creations.forgetInstance(instance);
    instanceBindings::letGo(instance);
    withdrawDeliveriesAbout(instance);
}

HRESULT CMetaDataFactory::postMarkupCreated(TypedInstance* instance)
{
    const SelfReference self(unknown());
    return tessel::postMarkupCreated(typedInstanceHelper.get(), instance);
}

HRESULT CMetaDataFactory::postMarkupModified(TypedInstance* instance)
{
    const SelfReference self(unknown());
    return tessel::postMarkupModified(typedInstanceHelper.get(), instance);
}

HRESULT CMetaDataFactory::postMarkupDeleted(TypedInstance* instance)
{
    const SelfReference self(unknown());
    return tessel::postMarkupDeleted(typedInstanceHelper.get(), instance);
}

HRESULT CMetaDataFactory::postObjectsPicked(TypedInstance* instance)
{
    const SelfReference self(unknown());
    return tessel::postObjectsPicked(typedInstanceHelper.get(), instance);
}

} // namespace tessel
