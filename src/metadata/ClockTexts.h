// The clock texts of a moment, which head a status entry of the history: the local date and
// the local time in the user's formats, and the UTC time in 24-hour form followed by " GMT",
// preceded by the UTC date and two spaces when the two clocks show different days of the month.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace tessel {

// The UTC time does not follow the user's 12-hour habits: it is always shown on a 24-hour clock.
inline constexpr DWORD kUtcTimeFlags = TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER;

struct ClockTextParts {
    std::wstring localDate;
    std::wstring localTime;
    std::wstring utcText;
};

// The clock texts of a UTC moment, its local clock following the zone's rules. E_FAIL when the
// moment cannot be converted or any formatting gives no text, and parts is left as it was;
// throws std::bad_alloc.
HRESULT formatClockTexts(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone, ClockTextParts& parts);

// The clock texts of a UTC moment under the current time zone, stored in order as three new
// BSTRs that the caller frees; what the variables held before is not freed. E_POINTER for any
// null pointer; E_OUTOFMEMORY when a text cannot be allocated; every other failure is E_FAIL.
// After a failure the texts already stored stay with the caller.
HRESULT clockTextsAt(const SYSTEMTIME& utc, BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept;
// The clock texts of the current moment, as clockTextsAt.
HRESULT clockTexts(BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept;

} // namespace tessel
