#include "idmap/DisplayTimestamp.h"

#include "idmap/IdMapConstants.h"
#include "metadata/ClockTexts.h"
#include "metadata/MetadataConstants.h"

#include <cwchar>

namespace tessel {

namespace {

constexpr int kFirstYear = 1970;

bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of a month from 1 to 12. The platform's own check of the day differs
// between systems (some accept February 29 of any year), so it is made here.
int daysInMonth(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace

std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone)
{
    // Fields that the text does not supply stay 0, which no month or day accepts.
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::swscanf(stamp ? stamp : L"", metadata::kTimeStampFormat, &year, &month, &day, &hour, &minute, &second);
    if (year < kFirstYear || !inRange(month, 1, 12) || !inRange(day, 1, daysInMonth(year, month)) ||
        !inRange(hour, 0, 23) || !inRange(minute, 0, 59) || !inRange(second, 0, 59)) {
        return {};
    }
    // The round trip through a file time fills in the day of the week.
    const SYSTEMTIME fields{
        static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day), static_cast<WORD>(hour),
        static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    FILETIME moment;
    SYSTEMTIME utc;
    if (!SystemTimeToFileTime(&fields, &moment) || !FileTimeToSystemTime(&moment, &utc)) {
        return {};
    }
    ClockTextParts clocks;
    if (FAILED(formatClockTexts(utc, zone, clocks))) {
        return {};
    }
    return clocks.localDate + idmap::kDisplaySeparator + clocks.localTime + idmap::kDisplaySeparator + idmap::kUtcOpen +
           clocks.utcText + idmap::kUtcClose;
}

} // namespace tessel
