// The names of the record properties that Tessel keeps on a markup's
// instance (as Tessel.h publishes them), as the host reads them back from a
// saved document, and the stored form of its time stamps.
#pragma once

#include "document/StoredDocument.h"

#include "Tessel.h"

#include <string>
#include <string_view>

namespace demo::record {

inline constexpr std::wstring_view kAuthor = TESSEL_PROPERTY_AUTHOR;
inline constexpr std::wstring_view kLabel = TESSEL_PROPERTY_LABEL;
inline constexpr std::wstring_view kStatus = TESSEL_PROPERTY_STATUS;
inline constexpr std::wstring_view kHistory = TESSEL_PROPERTY_HISTORY;
inline constexpr std::wstring_view kCreated = TESSEL_PROPERTY_CREATED;
inline constexpr std::wstring_view kModified = TESSEL_PROPERTY_MODIFIED;
inline constexpr std::wstring_view kName = TESSEL_PROPERTY_NAME;
inline constexpr std::wstring_view kView = TESSEL_PROPERTY_VIEW;
inline constexpr std::wstring_view kVersion = TESSEL_PROPERTY_VERSION;
inline constexpr std::wstring_view kMarkupType = TESSEL_PROPERTY_MARKUP_TYPE;
inline constexpr std::wstring_view kDisplayType = TESSEL_PROPERTY_DISPLAY_TYPE;
inline constexpr std::wstring_view kMirrorText = TESSEL_PROPERTY_MIRROR_TEXT;
inline constexpr std::wstring_view kInstanceId = TESSEL_PROPERTY_INSTANCE_ID;
inline constexpr std::wstring_view kParentId = TESSEL_PROPERTY_PARENT_ID;

// Every history entry ends in this line.
inline constexpr std::wstring_view kEntryEnd = L"----\r\n";

// The value of the instance's property of that name; empty when it has none.
std::wstring valueOf(const StoredInstance& instance, std::wstring_view name);

// Whether a time stamp has the stored form YYYY-MM-DDTHH:MM:SS.000 (UTC), so
// that stamps compare as texts, and names a time the calendar has: years 0001
// to 9999, the month's days (29 February in leap years), 00:00:00 to 23:59:59.
bool isStoredStamp(std::wstring_view stamp);

} // namespace demo::record
