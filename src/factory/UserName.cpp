#include "factory/UserName.h"

#include "factory/FactoryConstants.h"

#include <wrl/client.h>

namespace tessel {

using Microsoft::WRL::ComPtr;

ScopedBstr hostUserName(IOxQuiltworkViewer* viewer)
{
    CLSID utilityClass;
    if (FAILED(CLSIDFromProgID(factory::kViewerUtilityProgId, &utilityClass))) {
        return {};
    }
    ComPtr<IOxViewerUtility> utility;
    if (FAILED(CoCreateInstance(utilityClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&utility)))) {
        return {};
    }
    ComPtr<IUnknown> handlerObject;
    if (FAILED(utility->serviceHandlerFor(viewer, &handlerObject)) || !handlerObject) {
        return {};
    }
    ComPtr<IOxServiceHandler> handler;
    if (FAILED(handlerObject.As(&handler))) {
        return {};
    }
    ScopedVariant answer;
    handler->RequestService(factory::kUserNameService, answer.receive());
    if (answer.type() != VT_BSTR) {
        return {};
    }
    return ScopedBstr(answer.get().bstrVal);
}

ScopedBstr systemUserName()
{
    wchar_t name[factory::kUserNameBufferLength];
    DWORD length = factory::kUserNameBufferLength;
    if (!GetUserNameW(name, &length)) {
        return {};
    }
    return ScopedBstr(name);
}

} // namespace tessel
