#include "MarkupDriver.h"

#include "com/Scoped.h"

#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <memory>
#include <new>

namespace {

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;

HRESULT createMarkup(IClassFactory* classObject, const wchar_t* label, BSTR* labelRead)
{
    // The document outlives the factory, which reaches it through the helper.
    samplehost::SampleDocument document;
    ComPtr<IMetaDataFactory4> factory;
    HRESULT hr = classObject->CreateInstance(nullptr, IID_PPV_ARGS(&factory));
    if (FAILED(hr)) {
        return hr;
    }
    const ComPtr<samplehost::SampleViewer> viewer = samplehost::SampleViewer::create(&document);
    hr = factory->put__Viewer(viewer.Get());
    if (FAILED(hr)) {
        return hr;
    }
    auto helper = std::make_unique<samplehost::SampleTypedInstanceHelper>();
    VARIANT helperHandle;
    VariantInit(&helperHandle);
    helperHandle.vt = VT_BYREF;
    helperHandle.byref = helper.get();
    hr = factory->put__TypedInstanceHelper(helperHandle);
    if (FAILED(hr)) {
        return hr;
    }
    // The factory owns the helper from now on.
    helper.release();
    tessel::ScopedVariant delta;
    ComPtr<IMetaData2> metaData;
    hr = factory->CreateMetaData(
        ScopedBstr(L"__Markup_Instance_Id__1").get(), ScopedBstr(L"Bo Author").get(), ScopedBstr(label).get(),
        ScopedBstr(L"").get(), ScopedBstr(L"M-1").get(), ScopedBstr(L"Plan A").get(), ScopedBstr(L"Callout").get(),
        ScopedBstr(L"Rectangle Callout").get(), ScopedBstr(L"").get(), VARIANT_FALSE, delta.receive(), &metaData);
    if (FAILED(hr)) {
        return hr;
    }
    return metaData->get_Label(labelRead);
}

} // namespace

extern "C" __declspec(dllexport) HRESULT
    createSampleMarkup(IClassFactory* classObject, const wchar_t* label, BSTR* labelRead)
{
    try {
        return createMarkup(classObject, label, labelRead);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
