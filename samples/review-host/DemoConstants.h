// Fixed texts of the sample host: the classes it creates, what its viewer
// calls itself in messages, the viewer's settings key, and the prompt.
#pragma once

#include "ReviewCore.h"

#include <Tessel.h>

#include <cstddef>
#include <string_view>

namespace demo {

// The classes are the review core's.
using reviewcore::kFactoryProgId;
using reviewcore::kIdMapProgId;
// The module those classes load, whose version the banner shows.
inline constexpr wchar_t kTesselModuleName[] = L"Tessel.dll";

// The text of the viewer's message source, carried by every markup message.
inline constexpr wchar_t kMessageSourceText[] = L"Sample viewer";
// A restored markup is wrapped again on the core's page; Tessel only needs a page.
using reviewcore::kPageDescriptor;

// The viewer's configured locale, read by Tessel.dll when it is loaded.
inline constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\Corvanta\\Planwright\\Settings";
inline constexpr wchar_t kLocaleValue[] = L"Locale";
// Tessel reads the value into 16 characters, the terminator included.
inline constexpr std::size_t kLongestLocale = 15;

// The last markup id there is, and the first instance number that is handed out
// (instance numbers count down from it to 1), as the host guide gives them.
inline constexpr MarkupId kLastMarkupId = 2147483647;
inline constexpr long kFirstInstanceNumber = 2147483646;
// The record version that Tessel writes. The report names a markup of another
// version that has no name by its label.
inline constexpr wchar_t kRecordVersion[] = L"2.1";

inline constexpr wchar_t kPrompt[] = L"tessel> ";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace demo
