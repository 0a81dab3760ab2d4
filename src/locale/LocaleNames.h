// Locale names: the user's locale as the system abbreviates it, and the rule for names that
// may become a folder in the path of a library that is loaded.
#pragma once

#include <string>
#include <string_view>

namespace tessel {

// The user's default locale as "<abbreviated language>-<abbreviated country>", queried for
// the locale's primary language alone (Chinese (PRC) whole); "en-US" when the system does
// not support the locale or cannot name it.
std::wstring userLocaleName();

// A plain locale name: 1 to 15 letters, digits, "-" and "_". Nothing else, no path
// separator, drive colon or dot, may name the folder of a library that is loaded.
bool isPlainLocaleName(std::wstring_view name);

} // namespace tessel
