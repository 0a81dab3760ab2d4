// The configured locale of the viewer, read from the registry.
#pragma once

#include <string>

namespace tessel {

// The value "Locale" of the viewer's settings key, from HKEY_LOCAL_MACHINE or, only when that
// key cannot be opened, from HKEY_CURRENT_USER; "en-US" when there is none or it is unreadable.
// The value names the folder of a library that is then loaded and run, so only a plain locale
// name counts as readable.
std::wstring localeSetting();

} // namespace tessel
