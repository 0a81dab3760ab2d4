/*
 * Makes a new service handler for each call and gives the caller its reference; the handlers share
 * their answers through HostServices.
 */
#include "ServiceHandlerFinder.h"

#include "ServiceHandler.h"

#include <new>

namespace oxcommon {

STDMETHODIMP ServiceHandlerFinder::GetHandler(IOxServiceHandler** handler)
{
    if (!handler) {
        return E_POINTER;
    }
    *handler = new (std::nothrow) ServiceHandler();
    if (!*handler) {
        return E_OUTOFMEMORY;
    }
    (*handler)->AddRef();
    return S_OK;
}

} // namespace oxcommon
