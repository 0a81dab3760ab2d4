/*
 * Gets the service handler by asking the viewer itself for the interface, so a viewer without one
 * yields its own QueryInterface error and a null handler.
 */
#include "ViewerUtility.h"

#include <wrl/client.h>

namespace oxcommon {

STDMETHODIMP ViewerUtility::serviceHandlerFor(IUnknown* viewer, IUnknown** handler)
{
    if (!handler) {
        return E_POINTER;
    }
    *handler = nullptr;
    if (!viewer) {
        return E_POINTER;
    }
    Microsoft::WRL::ComPtr<IOxServiceHandler> found;
    const HRESULT hr = viewer->QueryInterface(IID_PPV_ARGS(&found));
    if (FAILED(hr)) {
        return hr;
    }
    *handler = found.Detach();
    return S_OK;
}

} // namespace oxcommon
