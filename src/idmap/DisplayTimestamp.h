// A stored time stamp as the report shows it: the local date and time in the user's formats and,
// in parentheses, the UTC time followed by " GMT", after the UTC date when the two clocks show
// different days; for example "1/16/2010  1:30:00 AM  (1/15/2010  23:30:00 GMT)".
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// The display text of a stamp under the zone's rules, daylight saving included; empty when the
// stamp gives no time from 1970 on or the system cannot convert or format it. Throws std::bad_alloc.
std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone);

} // namespace tessel
