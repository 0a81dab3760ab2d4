// An object without behaviour: creating one only makes COM load OxCommon.dll.
#pragma once

#include "ComClass.h"

namespace oxcommon {

class Toggle final : public ComClass<Toggle, IUnknown> {};

} // namespace oxcommon
