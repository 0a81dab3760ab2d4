// An object without behaviour: creating one only makes COM load PlanwrightDll.dll.
#pragma once

#include "ServerObject.h"

namespace planwright {

class AboutBox final : public oxcommon::ServerObject<AboutBox, IUnknown> {};

} // namespace planwright
