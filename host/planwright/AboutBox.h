// An object without behaviour: creating one only makes COM load PlanwrightDll.dll.
#pragma once

#include "ComClass.h"

namespace planwright {

class AboutBox final : public oxcommon::ComClass<AboutBox, IUnknown> {};

} // namespace planwright
