// Strings by numeric id from the module's resource instance (the locale
// resource library once one is loaded).
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// The string with this id from the string table of `module`; empty when the
// module has no such string or it has length 0.
std::wstring loadResourceString(HMODULE module, UINT id);

// The string with this id from the module's current resource instance.
std::wstring loadResourceString(UINT id);

} // namespace tessel
