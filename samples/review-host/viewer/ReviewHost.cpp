// The sample viewer with Tessel's factory and id map created over it by ProgID.
#include "viewer/ReviewHost.h"

#include "DemoConstants.h"
#include "console/Failures.h"
#include "console/Text.h"

#include "hostcom/Scoped.h"
#include "samplehost/SampleTypedInstanceHelper.h"

#include <memory>

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

template <class Interface>
ComPtr<Interface> createByProgId(const wchar_t* progId)
{
    const std::wstring name(progId);
    CLSID clsid;
    check(CLSIDFromProgID(progId, &clsid), L"CLSIDFromProgID(" + name + L")");
    ComPtr<Interface> object;
    check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
          L"CoCreateInstance(" + name + L")");
    return object;
}

} // namespace

ReviewHost::ReviewHost(Output& out, const MarkupNames& names)
    : printer_(out, names), viewer_(samplehost::SampleViewer::create(&document_)),
      factory_(createByProgId<IMetaDataFactory4>(kFactoryProgId)), idMap_(createByProgId<IIdMap3>(kIdMapProgId))
{
    // The viewer first: the factory introduces the helper to the viewer's document when it gets it.
    check(factory_->put__Viewer(viewer_.Get()), L"put__Viewer");

    auto helper = std::make_unique<samplehost::SampleTypedInstanceHelper>();
    helper->setObservableKind(samplehost::ObservableKind::LegacyInstance);
    helper->source().setText(kMessageSourceText);
    printer_.listenTo(helper->dispatcher());

    VARIANT handle;
    VariantInit(&handle);
    V_VT(&handle) = VT_BYREF;
    // Handed over as a VT_BYREF handle, the helper is the factory's from now on, whatever it answers.
    V_BYREF(&handle) = helper.release();
    check(factory_->put__TypedInstanceHelper(handle), L"put__TypedInstanceHelper");
}

std::wstring ReviewHost::userName() const
{
    hostcom::ScopedBstr name;
    check(factory_->GetUsername(name.receive()), L"GetUsername");
    return bstrText(name.get());
}

} // namespace demo
