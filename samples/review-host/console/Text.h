// Conversions and display forms of the texts that the demo reads and prints.
#pragma once

#include "hostcom/Utf8.h"

#include <windows.h>
#include <oleauto.h>

#include <optional>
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

// The lines of a text broken at CR LF, LF or a CR alone; a final line break
// gives no empty last line.
std::vector<std::wstring> splitLines(std::wstring_view text);

// The end of the first line of text: the place of its line break (CR LF, LF or
// CR alone) and the break's length; nothing when the text holds no complete
// line yet. A CR at the very end may be the first half of a CR LF still to
// come, so it ends a line only when no more text follows (more is false).
struct LineBreak {
    std::size_t at;
    std::size_t length;
};
std::optional<LineBreak> firstLineBreak(std::string_view text, bool more);
std::optional<LineBreak> firstLineBreak(std::wstring_view text, bool more);

// Case-insensitive equality for command words and keywords (ASCII letters only).
bool sameWord(std::wstring_view a, std::wstring_view b);

// Letters to add, drop or change to make one text the other, letter case ignored.
std::size_t editDistance(std::wstring_view a, std::wstring_view b);

// How far a text is from a word when it is close enough to be meant for it:
// at most two letters added, dropped or changed, and fewer than the text has.
// A text whose length is further off is not measured at all.
std::optional<std::size_t> nearness(std::wstring_view text, std::wstring_view word);

// Whether the text is 1 or more ASCII digits (no other script's digits).
bool isAsciiNumber(std::wstring_view text);

} // namespace demo
