// OxCommon's service handler: answers the services of this process's viewer
// from HostServices.
#pragma once

#include "ComClass.h"

#include <Tessel.h>

namespace oxcommon {

class ServiceHandler final : public ComClass<ServiceHandler, IOxServiceHandler> {
public:
    STDMETHODIMP RequestService(unsigned short service, VARIANT* answer) override;
};

} // namespace oxcommon
