// Time stamps as points in time for ordering the report. Three forms are read: the stored form
// YYYY-MM-DDThh:mm:ss.fff (23 characters), the same followed by "Z" (24) and followed by an
// offset such as "+02:00" (29). A stamp that cannot be read, or lies before 1970, has no point
// and counts as equal to every other stamp, so this order is not transitive.
#pragma once

#include "metadata/ClockTexts.h"

#include <ctime>
#include <optional>
#include <string_view>

namespace tessel {

// A stamp read once for the report: its point in time for the order and, when its leading
// fields are plain digits between the separators of the stored form, those fields for its display.
struct StampReading {
    std::optional<__time64_t> point;
    std::optional<StampFields> fields;
};

// The reading of a stamp with the local zone's standard offset from UTC in whole hours
// (positive east); the point as timestampPoint gives it.
StampReading readStamp(const wchar_t* stamp, int standardOffsetHours);
// The same for a text that ends at its first null character or at the end of the view.
StampReading readStamp(std::wstring_view stamp, int standardOffsetHours);

// The point in time of a stamp in whole seconds, read with the local zone's standard offset from
// UTC in whole hours (positive east); nothing when the stamp cannot be read.
std::optional<__time64_t> timestampPoint(const wchar_t* stamp, int standardOffsetHours);

// -1, 0 or +1 as a lies before, with or after b; 0 when either has no point.
int comparePoints(const std::optional<__time64_t>& a, const std::optional<__time64_t>& b);

// comparePoints of the two stamps read with the current zone's standard offset (0 when the zone
// cannot be read).
int compareTimestamps(const wchar_t* a, const wchar_t* b);

} // namespace tessel
