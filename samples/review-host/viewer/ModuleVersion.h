// The version that a loaded DLL carries in its version resource.
#pragma once

#include <string>

namespace demo {

// "major.minor.patch" of the file version of the loaded module `name`; empty when the module is
// not loaded or carries no version resource.
std::wstring loadedModuleVersion(const wchar_t* name);

} // namespace demo
