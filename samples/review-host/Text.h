// Conversions and display forms of the texts that the demo reads and prints.
#pragma once

#include "hostcom/Utf8.h"

#include <windows.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <vector>

namespace demo {

using hostcom::fromUtf8;
using hostcom::toUtf8;

// A BSTR as text; null is the empty text.
std::wstring bstrText(BSTR text);

// The text in double quotes as a script writes it: a line break shows as \n,
// a quote as \" and a backslash as \\.
std::wstring inQuotes(std::wstring_view text);

// The lines of a text broken at LF, each without its CR; a final line break
// gives no empty last line.
std::vector<std::wstring> splitLines(std::wstring_view text);

// Case-insensitive equality for command words and keywords (ASCII letters only).
bool sameWord(std::wstring_view a, std::wstring_view b);

} // namespace demo
