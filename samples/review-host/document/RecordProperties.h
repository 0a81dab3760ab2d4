// The names of the record properties that Tessel keeps on a markup's
// instance, as the host reads them back from a saved document, and the stored
// form of its time stamps.
#pragma once

#include "document/StoredDocument.h"

#include <string>
#include <string_view>

namespace demo::record {

inline constexpr std::wstring_view kAuthor = L"Author";
inline constexpr std::wstring_view kLabel = L"Label";
inline constexpr std::wstring_view kStatus = L"Status";
inline constexpr std::wstring_view kHistory = L"History";
inline constexpr std::wstring_view kCreated = L"Created";
inline constexpr std::wstring_view kModified = L"Modified";
inline constexpr std::wstring_view kName = L"Name";
inline constexpr std::wstring_view kView = L"_view";
inline constexpr std::wstring_view kVersion = L"_Version";
inline constexpr std::wstring_view kMarkupType = L"_MarkupType";
inline constexpr std::wstring_view kDisplayType = L"_DisplayType";
inline constexpr std::wstring_view kMirrorText = L"_MirrorText";
inline constexpr std::wstring_view kInstanceId = L"InstanceId";
inline constexpr std::wstring_view kParentId = L"ParentId";

// Every history entry ends in this line.
inline constexpr std::wstring_view kEntryEnd = L"----\r\n";

// The value of the instance's property of that name; empty when it has none.
std::wstring valueOf(const StoredInstance& instance, std::wstring_view name);

// Whether a time stamp has the stored form YYYY-MM-DDTHH:MM:SS.000 (UTC), so
// that stamps compare as texts, and names a time the calendar has: years 0001
// to 9999, the month's days (29 February in leap years), 00:00:00 to 23:59:59.
bool isStoredStamp(std::wstring_view stamp);

} // namespace demo::record
