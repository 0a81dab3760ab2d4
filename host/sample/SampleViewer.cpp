/*
 * Plays the viewer from fields that a test sets. get_Document_CObject wraps the document pointer,
 * or a number in its place, in the chosen VARIANT shape, and RequestService fills in the user name
 * or the locale library through the shared answer functions. The IDispatch methods offer no type
 * information and no members.
 */
#include "samplehost/SampleViewer.h"

#include "hostcom/ServiceAnswers.h"

namespace samplehost {

Microsoft::WRL::ComPtr<SampleViewer> SampleViewer::create(void* document)
{
    // This ComPtr constructor calls AddRef, which counts the reference that the caller receives.
    return Microsoft::WRL::ComPtr<SampleViewer>(new SampleViewer(document));
}

bool SampleViewer::answers(REFIID riid) const
{
    if (InlineIsEqualGUID(riid, __uuidof(IOxQuiltworkViewerPrivate2))) {
        return answersPrivate2_;
    }
    if (InlineIsEqualGUID(riid, __uuidof(IOxServiceHandler))) {
        return answersServiceHandler_;
    }
    return true;
}

STDMETHODIMP SampleViewer::GetTypeInfoCount(UINT* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = 0;
    return S_OK;
}

STDMETHODIMP SampleViewer::GetTypeInfo(UINT, LCID, ITypeInfo** info)
{
    if (info) {
        *info = nullptr;
    }
    return E_NOTIMPL;
}

STDMETHODIMP SampleViewer::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP SampleViewer::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP SampleViewer::get_Document_CObject(VARIANT* document)
{
    if (!document) {
        return E_POINTER;
    }
    VariantInit(document);
    switch (documentAnswer_) {
    case DocumentAnswer::ByRef:
        V_VT(document) = VT_BYREF;
        V_BYREF(document) = document_;
        break;
    case DocumentAnswer::Int32:
        V_VT(document) = VT_I4;
        V_I4(document) = 0;
        break;
    case DocumentAnswer::ByRefInt32:
        V_VT(document) = VT_BYREF | VT_I4;
        // The VARIANT points into this viewer, so the caller may read the number just as long as
        // the viewer lives.
        V_I4REF(document) = &documentNumber_;
        break;
    }
    return S_OK;
}

STDMETHODIMP SampleViewer::RequestService(unsigned short service, VARIANT* answer)
{
    if (!answer) {
        return E_POINTER;
    }
    switch (service) {
    case hostcom::userNameService: {
        const HRESULT hr = hostcom::answerUserName(answer, userName_);
        // Running out of memory is reported as it is; otherwise the test's code is returned
        // whatever was filled in, so a name can come together with a failure code.
        return hr == E_OUTOFMEMORY ? hr : userNameResult_;
    }
    case hostcom::localeLibraryService:
        return hostcom::answerLocaleLibrary(answer, localeLibrary_);
    default:
        return E_INVALIDARG;
    }
}

} // namespace samplehost
