// OxCommon's and PlanwrightDll's apartment objects, each with one interface: the
// stand-ins' IUnknown, and a server lock for the object's lifetime.
#pragma once

#include "ServerLock.h"

#include "hostcom/ComClass.h"

namespace oxcommon {

template <class Derived, class Interface>
class ServerObject : public hostcom::ComClass<Derived, Interface> {
private:
    ServerLock lock_;
};

} // namespace oxcommon
