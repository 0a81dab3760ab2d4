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
    typedInstanceHelper.replace(nullptr);
    viewer.replace(nullptr);
}

STDMETHODIMP CMetaDataFactory::GetUsername(BSTR* pName)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pName);
    *pName = nullptr;
    return comCall(unknown(), [&] {
        // A host path that ran out of memory fails the call: the system's user is no stand-in
        // for a name the host would have given.
        ScopedBstr name;
        if (const auto hostViewer = viewer.pin()) {
            TESSEL_RETURN_IF_FAILED(hostUserName(hostViewer.get(), name));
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
    if (viewer.holds(pViewer)) {
        return S_OK;
    }
    return comCall(unknown(), [&] {
        ComPtr<IOxQuiltworkViewer> next;
        if (pViewer) {
            pViewer->QueryInterface(IID_PPV_ARGS(&next));
        }
        viewer.replace(shareReference(next.Get()));
        return S_OK;
    });
}

STDMETHODIMP CMetaDataFactory::put__TypedInstanceHelper(VARIANT vHelper)
{
    TESSEL_RETURN_HR_IF(E_INVALIDARG, vHelper.vt != VT_BYREF);
    return comCall(unknown(), [&] {
        // The factory owns the helper from now on; one handed over before is destroyed once no
        // running call uses it.
        auto* handed = static_cast<TypedInstanceHelper*>(vHelper.byref);
        CallOutTarget<TypedInstanceHelper>::Pin helper = typedInstanceHelper.ownerOf(handed);
        if (!helper && handed) {
            helper = CallOutTarget<TypedInstanceHelper>::Pin(handed);
        }
        if (!typedInstanceHelper.holds(handed)) {
            typedInstanceHelper.replace(helper);
        }
        const auto hostViewer = viewer.pin();
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, hostViewer);
        ComPtr<IOxQuiltworkViewerPrivate2> viewerPrivate;
        TESSEL_RETURN_HR_IF(E_FAIL, FAILED(hostViewer->QueryInterface(IID_PPV_ARGS(&viewerPrivate))));
        ScopedVariant document;
        viewerPrivate->get_Document_CObject(document.receive());
        TESSEL_RETURN_HR_IF(E_FAIL, document.type() != VT_BYREF);
        if (helper) {
            helper->setDocument(document.get().byref);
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
    // A borrowed pointer, valid only while `object` keeps its reference.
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

// Each posting pins the helper whose dispatcher it walks: a listener that replaces the helper
// does not free the dispatcher under the delivery. The postings throw nothing.
HRESULT CMetaDataFactory::post(HRESULT (*posting)(TypedInstanceHelper*, TypedInstance*) noexcept,
                               TypedInstance* instance)
{
    const SelfReference self(unknown());
    const auto helper = typedInstanceHelper.pin();
    return posting(helper.get(), instance);
}

HRESULT CMetaDataFactory::postMarkupCreated(TypedInstance* instance)
{
    return post(&tessel::postMarkupCreated, instance);
}

HRESULT CMetaDataFactory::postMarkupModified(TypedInstance* instance)
{
    return post(&tessel::postMarkupModified, instance);
}

HRESULT CMetaDataFactory::postMarkupDeleted(TypedInstance* instance)
{
    return post(&tessel::postMarkupDeleted, instance);
}

HRESULT CMetaDataFactory::postObjectsPicked(TypedInstance* instance)
{
    return post(&tessel::postObjectsPicked, instance);
}

} // namespace tessel
