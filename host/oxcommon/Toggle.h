// An object without behaviour: creating one only makes COM load OxCommon.dll.
#pragma once

#include "ServerObject.h"

namespace oxcommon {

class Toggle final : public ServerObject<Toggle, IUnknown> {};

} // namespace oxcommon
