// Gives the service handler of this process's viewer.
#pragma once

#include "ServerObject.h"

#include <Tessel.h>

namespace oxcommon {

class ServiceHandlerFinder final : public ServerObject<ServiceHandlerFinder, IOxServiceHandlerFinder> {
public:
    STDMETHODIMP GetHandler(IOxServiceHandler** handler) override;
};

} // namespace oxcommon
