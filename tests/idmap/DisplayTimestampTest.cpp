// Time stamps as the report shows them: the local date and time, and in parentheses the UTC time
// followed by " GMT", after the UTC date when the two clocks show different days.
//
// The shown moments belong to the zone and the locale of the run they name; each run checks its
// own rows.
#include "LocaleTexts.h"
#include "RunEnvironment.h"

#include "idmap/TimestampOrder.h"
#include "metadata/ClockTexts.h"

#include <gtest/gtest.h>

#include <string>

using tessel::test::calendarDay;
using tessel::test::runsUnder;
using tessel::test::userShortDate;

namespace {

// The display text under the current zone.
std::wstring displayTimestamp(const wchar_t* stamp)
{
    const auto zone = tessel::clockZone();
    return zone ? tessel::displayTimestamp(stamp, *zone) : L"no time zone";
}

TEST(DisplayTimestamp, NothingForStampsWithoutATime)
{
    const wchar_t* const stamps[] = {
        L"",
        L"garbage",
        L"1969-12-31T23:59:59.000",
        L"2010-13-15T12:00:00.000",
        L"2010-00-15T12:00:00.000",
        L"2010-01-00T12:00:00.000",
        L"2010-01-32T12:00:00.000",
        L"2010-02-30T12:00:00.000",
        L"2010-02-29T12:00:00.000",
        L"2100-02-29T12:00:00.000",
        L"2010-04-31T12:00:00.000",
        L"2010-01-15T24:00:00.000",
        L"2010-01-15T12:60:00.000",
        L"2010-01-15T12:00:60.000",
        L"2010-01",
    };
    for (const wchar_t* stamp : stamps) {
        EXPECT_EQ(L"", displayTimestamp(stamp)) << stamp;
    }
    EXPECT_EQ(L"", displayTimestamp(nullptr));
}

TEST(DisplayTimestamp, LeapDaysOnlyInLeapYears)
{
    EXPECT_NE(L"", displayTimestamp(L"2012-02-29T12:00:00.000"));
    EXPECT_NE(L"", displayTimestamp(L"2000-02-29T12:00:00.000"));
    EXPECT_NE(displayTimestamp(L"2010-03-01T12:00:00.000"), displayTimestamp(L"2010-02-29T12:00:00.000"))
        << "a day the month lacks is not carried into the next month";
}

TEST(DisplayTimestamp, FieldsNotGivenCountAsZero)
{
    const std::wstring midnight = displayTimestamp(L"2010-01-15T00:00:00.000");
    ASSERT_NE(L"", midnight);
    EXPECT_EQ(midnight, displayTimestamp(L"2010-01-15"));
    EXPECT_EQ(midnight, displayTimestamp(L"2010-01-15T00"));
    // Only the fields are read: what follows the seconds does not matter.
    EXPECT_EQ(displayTimestamp(L"2010-01-15T12:30:45.000"), displayTimestamp(L"2010-01-15T12:30:45.999Z"));
}

struct Moment {
    const char* name;
    const wchar_t* stamp;
    // The UTC moment that the stamp shows; a year of 0 when it shows none.
    SYSTEMTIME utc;
};

SYSTEMTIME utcAt(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME moment{year, month, 0, day, hour, minute, second, 0};
    FILETIME time;
    // The round trip gives the day of the week.
    if (!SystemTimeToFileTime(&moment, &time) || !FileTimeToSystemTime(&time, &moment)) {
        return {};
    }
    return moment;
}

// Moments of one report, several on one day and on the days on which New York and Athens
// change between standard and summer time, with stamps between them that show nothing.
// clang-format off
const Moment kMoments[] = {
    {"morning", L"2010-03-14T06:30:00.000", utcAt(2010, 3, 14, 6, 30, 0)},
    {"same day, New York summer time begun", L"2010-03-14T07:30:00.000", utcAt(2010, 3, 14, 7, 30, 0)},
    {"same day, later", L"2010-03-14T23:30:15.000", utcAt(2010, 3, 14, 23, 30, 15)},
    {"unreadable", L"garbage", {}},
    {"the first moment again", L"2010-03-14T06:30:00.000", utcAt(2010, 3, 14, 6, 30, 0)},
    {"fields of another width, read by the scan", L"2010-3-14T6:30:0.000", utcAt(2010, 3, 14, 6, 30, 0)},
    {"next day, another local day", L"2010-03-15T03:30:00.000", utcAt(2010, 3, 15, 3, 30, 0)},
    {"before 1970", L"1969-03-14T06:30:00.000", {}},
    {"Athens summer time about to begin", L"2010-03-28T00:59:59.000", utcAt(2010, 3, 28, 0, 59, 59)},
    {"Athens summer time begun", L"2010-03-28T01:00:00.000", utcAt(2010, 3, 28, 1, 0, 0)},
    {"New York standard time back", L"2010-11-07T06:00:00.000", utcAt(2010, 11, 7, 6, 0, 0)},
    {"New York summer time ending", L"2010-11-07T05:59:59.000", utcAt(2010, 11, 7, 5, 59, 59)},
    {"Athens summer time ending", L"2010-10-31T00:59:59Z", utcAt(2010, 10, 31, 0, 59, 59)},
    {"Athens standard time back", L"2010-10-31T01:00:00.000+02:00", utcAt(2010, 10, 31, 1, 0, 0)},
    {"a day that the month lacks", L"2010-04-31T01:00:00.000", {}},
};
// clang-format on

// The display text of a moment as its clock texts give it: local date, local time and, in
// parentheses, the UTC text.
std::wstring byClockTexts(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone)
{
    tessel::ClockTextParts parts;
    if (utc.wYear == 0 || FAILED(tessel::formatClockTexts(utc, zone, parts))) {
        return L"";
    }
    return parts.localDate + L"  " + parts.localTime + L"  (" + parts.utcText + L")";
}

TEST(DisplayTimestampLocalized, OneReportsTextsAreTheClockTextsOfEachMoment)
{
    const auto zone = tessel::clockZone();
    ASSERT_TRUE(zone);
    tessel::StampDisplay display(*zone);
    for (const Moment& moment : kMoments) {
        std::wstring text = L"before,";
        display.append(moment.stamp, tessel::readStamp(moment.stamp, tessel::standardOffsetHours(*zone)).fields, text);
        EXPECT_EQ(L"before," + byClockTexts(moment.utc, *zone), text) << moment.name;
    }
}

struct Shown {
    const char* zone;
    const char* locale;
    const wchar_t* stamp;
    SYSTEMTIME localDate;
    const wchar_t* localTime;
    bool utcDateShown;
    SYSTEMTIME utcDate;
    const wchar_t* utcTime;
};

// A creation at 23:30 UTC is on the next day in Athens and on the same day in New York.
// clang-format off
const Shown kShown[] = {
    {tessel::test::kAthens, tessel::test::kEnglish, L"2010-01-15T23:30:00.000", calendarDay(2010, 1, 16),
     L"1:30:00 AM", true, calendarDay(2010, 1, 15), L"23:30:00"},
    {tessel::test::kAthens, tessel::test::kEnglish, L"2010-07-15T12:15:30.000", calendarDay(2010, 7, 15),
     L"3:15:30 PM", false, {}, L"12:15:30"},
    {tessel::test::kAthens, tessel::test::kGerman, L"2010-01-15T23:30:00.000", calendarDay(2010, 1, 16),
     L"01:30:00", true, calendarDay(2010, 1, 15), L"23:30:00"},
    {tessel::test::kAthens, tessel::test::kGerman, L"2010-07-15T12:15:30.000", calendarDay(2010, 7, 15),
     L"15:15:30", false, {}, L"12:15:30"},
    {tessel::test::kNewYork, tessel::test::kEnglish, L"2010-01-15T23:30:00.000", calendarDay(2010, 1, 15),
     L"6:30:00 PM", false, {}, L"23:30:00"},
    {tessel::test::kNewYork, tessel::test::kEnglish, L"2010-07-15T12:15:30.000", calendarDay(2010, 7, 15),
     L"8:15:30 AM", false, {}, L"12:15:30"},
    {tessel::test::kNewYork, tessel::test::kEnglish, L"2010-07-16T02:00:00.000", calendarDay(2010, 7, 15),
     L"10:00:00 PM", true, calendarDay(2010, 7, 16), L"2:00:00"},
    {tessel::test::kNewYork, tessel::test::kGerman, L"2010-01-15T23:30:00.000", calendarDay(2010, 1, 15),
     L"18:30:00", false, {}, L"23:30:00"},
    {tessel::test::kNewYork, tessel::test::kGerman, L"2010-07-15T12:15:30.000", calendarDay(2010, 7, 15),
     L"08:15:30", false, {}, L"12:15:30"},
};
// clang-format on

// The text a row expects, in the form the report shows.
std::wstring expectedText(const Shown& row)
{
    std::wstring utc = row.utcTime;
    if (row.utcDateShown) {
        utc = userShortDate(row.utcDate) + L"  " + utc;
    }
    return userShortDate(row.localDate) + L"  " + row.localTime + L"  (" + utc + L" GMT)";
}

TEST(DisplayTimestampLocalized, LocalClockAndUtcClock)
{
    int checked = 0;
    for (const Shown& row : kShown) {
        if (!runsUnder(row.zone, row.locale)) {
            continue;
        }
        ++checked;
        EXPECT_EQ(expectedText(row), displayTimestamp(row.stamp))
            << row.zone << ", " << row.locale << ": " << row.stamp;
    }
    if (checked == 0) {
        GTEST_SKIP() << "no rows for this time zone and locale";
    }
}

} // namespace
