// Helpers of the viewer for its plug-ins; of them only the service handler of
// a viewer is offered here.
#pragma once

#include "ServerObject.h"

#include <Tessel.h>

namespace oxcommon {

class ViewerUtility final : public ServerObject<ViewerUtility, IOxViewerUtility> {
public:
    STDMETHODIMP _Reserved1() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved2() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved4() override { return E_NOTIMPL; }

    // The viewer's own IOxServiceHandler.
    STDMETHODIMP serviceHandlerFor(IUnknown* viewer, IUnknown** handler) override;
};

} // namespace oxcommon
