// Fixed texts and numbers of the markup metadata.
#pragma once

namespace tessel::metadata {

// Stored form of a time stamp: UTC year, month, day, hour, minute and second; the milliseconds are always zero.
inline constexpr wchar_t kTimeStampFormat[] = L"%04d-%02d-%02dT%02d:%02d:%02d.000";
// Buffer a time stamp is formatted into, terminator included.
inline constexpr unsigned kTimeStampBufferLength = 32;

// Follows the UTC time of the clock texts.
inline constexpr wchar_t kUtcSuffix[] = L" GMT";
// Stands between a date and a time of the clock texts.
inline constexpr wchar_t kClockSeparator[] = L"  ";

} // namespace tessel::metadata
