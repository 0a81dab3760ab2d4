// OxCommon's service handler: answers the services of this process's viewer
// from HostServices.
#pragma once

#include "ServerObject.h"

#include <Tessel.h>

namespace oxcommon {

class ServiceHandler final : public ServerObject<ServiceHandler, IOxServiceHandler> {
public:
    STDMETHODIMP RequestService(unsigned short service, VARIANT* answer) override;
};

} // namespace oxcommon
