// Gives the service handler of this process's viewer.
#pragma once

#include "ComClass.h"

#include <Tessel.h>

namespace oxcommon {

class ServiceHandlerFinder final : public ComClass<ServiceHandlerFinder, IOxServiceHandlerFinder> {
public:
    STDMETHODIMP GetHandler(IOxServiceHandler** handler) override;
};

} // namespace oxcommon
