// Time stamps as the report shows them: the local date and time, and in parentheses the UTC time
// followed by " GMT", after the UTC date when the two clocks show different days.
//
// The shown moments belong to the zone and the locale of the run they name; each run checks its
// own rows.
#include "LocaleTexts.h"
#include "RunEnvironment.h"

#include "idmap/DisplayTimestamp.h"
#include "idmap/TimeZone.h"

#include <gtest/gtest.h>

#include <string>

using tessel::test::calendarDay;
using tessel::test::runsUnder;
using tessel::test::userShortDate;

namespace {

// The display text under the current zone.
std::wstring displayTimestamp(const wchar_t* stamp)
{
    const auto zone = tessel::currentTimeZone();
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
