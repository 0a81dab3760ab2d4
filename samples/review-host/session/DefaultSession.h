// The review session that the demo plays when it is given none.
#pragma once

#include <string_view>

namespace demo {

std::wstring_view defaultSession();

} // namespace demo
