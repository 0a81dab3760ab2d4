// A stored time stamp as the report shows it: the local date and time in the user's formats and,
// in parentheses, the UTC time followed by " GMT", after the UTC date when the two clocks show
// different days; for example "1/16/2010  1:30:00 AM  (1/15/2010  23:30:00 GMT)".
#pragma once

#include "idmap/TimestampOrder.h"

#include <windows.h>

#include <string>
#include <unordered_map>

namespace tessel {

// The display texts of one report: a date text is made once for each day that the report
// shows, so a report made after a change of the user's formats shows the new ones.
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
    const std::wstring* dateOf(const SYSTEMTIME& moment);

    TIME_ZONE_INFORMATION zone_;
    // The short date of each day met, keyed by year, month and day.
    std::unordered_map<unsigned, std::wstring> dates_;
};

// The display text of a stamp under the zone's rules, daylight saving included; empty when the
// stamp gives no time from 1970 on or the system cannot convert or format it. Throws std::bad_alloc.
std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone);

} // namespace tessel
