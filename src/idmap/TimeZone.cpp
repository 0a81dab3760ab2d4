#include "idmap/TimeZone.h"

namespace tessel {

namespace {

constexpr int kMinutesPerHour = 60;

} // namespace

std::optional<TIME_ZONE_INFORMATION> currentTimeZone()
{
    TIME_ZONE_INFORMATION zone;
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
        return std::nullopt;
    }
    return zone;
}

int standardOffsetHours(const TIME_ZONE_INFORMATION& zone)
{
    // The biases count minutes west of UTC.
    return -static_cast<int>(zone.Bias + zone.StandardBias) / kMinutesPerHour;
}

} // namespace tessel
