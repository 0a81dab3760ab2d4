// A stored time stamp as the report shows it: the local date and time in the user's formats and,
// in parentheses, the UTC time followed by " GMT", after the UTC date when the two clocks show
// different days; for example "1/16/2010  1:30:00 AM  (1/15/2010  23:30:00 GMT)".
#pragma once

#include "idmap/TimestampOrder.h"

#include <windows.h>

#include <optional>
#include <string>
#include <unordered_map>

namespace tessel {

// The display texts of one report: a date text is made once for each day that the report shows,
// and a time text once for each time of day on each clock, so a report made after a change of the
// user's formats shows the new ones.
class StampDisplay {
public:
    explicit StampDisplay(const TIME_ZONE_INFORMATION& zone) : zone_(zone) {}

    // Appends the display text of a stamp read as `reading` to text: from the fields read when
    // there are any, else from the text by the formatted scan of the stored form. Nothing is
    // appended when the stamp gives no time from 1970 on or the system cannot convert or format
    // it. Throws std::bad_alloc.
    void append(const wchar_t* stamp, const StampReading& reading, std::wstring& text);

private:
    bool appendShown(const StampFields& fields, std::wstring& text);
    using Texts = std::unordered_map<unsigned, std::wstring>;
    const std::wstring* dateOf(const SYSTEMTIME& moment);
    const std::wstring* localTimeOf(const SYSTEMTIME& moment);
    const std::wstring* utcTimeOf(const SYSTEMTIME& moment);
    bool toLocal(const SYSTEMTIME& utc, SYSTEMTIME& local);

    TIME_ZONE_INFORMATION zone_;
    // The offset of the local clock from UTC in file time units for each UTC day met through
    // which the offset stays the same; nothing for a day in which the offset changes.
    std::unordered_map<unsigned, std::optional<LONGLONG>> dayOffsets_;
    // The short date of each day met, keyed by year, month and day.
    Texts dates_;
    // The time of day on the local clock and on the UTC clock, keyed by the second of the day.
    Texts localTimes_;
    Texts utcTimes_;
};

// The display text of a stamp under the zone's rules, daylight saving included; empty when the
// stamp gives no time from 1970 on or the system cannot convert or format it. Throws std::bad_alloc.
std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone);

} // namespace tessel
