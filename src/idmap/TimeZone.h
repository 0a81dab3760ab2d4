// The time zone that the report's time stamps are read and shown in.
#pragma once

#include <windows.h>

#include <optional>

namespace tessel {

// The current time zone's rules, daylight saving included; nothing when the system cannot give them.
std::optional<TIME_ZONE_INFORMATION> currentTimeZone();

// The zone's standard offset from UTC in whole hours, positive east.
int standardOffsetHours(const TIME_ZONE_INFORMATION& zone);

} // namespace tessel
