// The module's locale resource library: the copy of the viewer's "QuiltworkViewerRes.dll" in
// the locale folder beside the module, loaded for the configured locale or "en-US".
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// The path of the library for one locale: the module's folder, the locale (a null one is the
// user's locale name), a backslash and the library's file name.
std::wstring localeResourcePath(HMODULE module, const wchar_t* localeName);

// Loads the library of `localeName` (null: the configured locale) from beside `module`, else the
// "en-US" one. When neither loads, the user is warned in a message box and the result is null.
// The caller owns the library given.
HMODULE loadLocaleResources(const wchar_t* localeName, HMODULE module);

} // namespace tessel
