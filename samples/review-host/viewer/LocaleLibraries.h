// The locales that Tessel can show its texts in: the folders beside the
// registered Tessel.dll that hold a locale resource library.
#pragma once

#include <string>
#include <vector>

namespace demo {

// Folder names such as de-DE, sorted; empty when Tessel is not registered.
std::vector<std::wstring> availableLocales();

// Whether the locale is one of them (letter case ignored, as folder names are).
bool hasLocale(const std::vector<std::wstring>& locales, const std::wstring& locale);

} // namespace demo
