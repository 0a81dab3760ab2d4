// Time stamps compared for the report's order: the three forms read, everything else unreadable
// and so equal to every stamp, the shifts of the "Z" and offset forms, and the normalization of
// the fields by the C library.
#include "RunEnvironment.h"

#include "metadata/ClockTexts.h"
#include "idmap/TimestampOrder.h"

#include <gtest/gtest.h>

#include <string>

using tessel::compareTimestamps;
using tessel::test::runsUnder;

namespace {

struct Row {
    const wchar_t* a;
    const wchar_t* b;
    int expected;
};

void expectRows(const Row* begin, const Row* end)
{
    for (const Row* row = begin; row != end; ++row) {
        EXPECT_EQ(row->expected, compareTimestamps(row->a, row->b)) << row->a << " against " << row->b;
        EXPECT_EQ(-row->expected, compareTimestamps(row->b, row->a)) << row->b << " against " << row->a;
    }
}

// Earlier than every readable stamp below: a stamp compared with it gives +1 when it can be read.
constexpr wchar_t kEarly[] = L"2000-01-01T00:00:00.000";

TEST(Timestamps, StoredFormInSeconds)
{
    const Row rows[] = {
        {L"2010-01-11T08:46:12.000", L"2010-01-11T08:46:12.000", 0},
        {L"2010-01-11T08:46:12.000", L"2010-01-11T08:46:13.000", -1},
        {L"2010-01-11T08:46:12.000", L"2011-01-11T08:46:12.000", -1},
        {L"2010-01-11T08:46:12.999", L"2010-01-11T08:46:12.000", 0},
        {L"2010-01-11T08:46:12.999", L"2010-01-11T08:46:13.000", -1},
        {L"1970-01-02T00:00:00.000", kEarly, -1},
        // Each field is read by the C library's conversion from its place: reading stops at a
        // character that is not a digit.
        {L"2010-01-11T08:46:1x.000", L"2010-01-11T08:46:01.000", 0},
        {L"2010-01-11T08:46:1x.000", L"2010-01-11T08:46:02.000", -1},
        // Fields in range but past the month's end are carried into the next month.
        {L"2010-02-31T00:00:00.000", L"2010-03-03T00:00:00.000", 0},
        {L"2010-02-31T00:00:00.000", L"2010-03-02T23:59:59.000", 1},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(Timestamps, UnreadableStampsEqualEveryOther)
{
    const wchar_t* const unreadable[] = {
        L"",
        L"garbage",
        L"1969-12-31T23:59:59.000",
        L"2010-01-11T08:46:12.00",
        L"2010-01-11T08:46:12.0000",
        L"2010-01-11T08:46:12.000ZZ",
        L"2010/01/11T08:46:12.000",
        L"2010-01-11 08:46:12.000",
        L"2010-01-11T08-46:12.000",
        L"2010-01-11T08:46:12,000",
        L"2010-13-11T08:46:12.000",
        L"2010-00-11T08:46:12.000",
        L"2010-01-00T08:46:12.000",
        L"2010-01-32T08:46:12.000",
        L"2010-01-11T24:46:12.000",
        L"2010-01-11T08:60:12.000",
        L"2010-01-11T08:46:60.000",
        L"2010-01-11T08:46:12.-01",
        L"-010-01-11T08:46:12.000",
        L"2010-01-11T08:46:12.000Y",
        L"2010-01-11T08:46:12.000*02:00",
        L"2010-01-11T08:46:12.000+24:00",
        L"2010-01-11T08:46:12.000+02:60",
        L"2010-01-11T08:46:12.000+02-00",
        L"1969-12-31T23:59:59.000+02:00",
    };
    for (const wchar_t* stamp : unreadable) {
        EXPECT_EQ(0, compareTimestamps(stamp, kEarly)) << stamp;
        EXPECT_EQ(0, compareTimestamps(L"2099-01-01T00:00:00.000", stamp)) << stamp;
        EXPECT_EQ(0, compareTimestamps(stamp, stamp)) << stamp;
    }
    EXPECT_EQ(0, compareTimestamps(nullptr, kEarly));
}

TEST(Timestamps, StampsPastTheCLibrarysYearsCountAsUnreadable)
{
    // The C library normalizes times up to the end of the year 3000 only; a later stamp cannot be
    // placed and so equals every other, however far apart they are.
    const Row rows[] = {
        {L"2999-06-01T00:00:00.000", kEarly, 1},
        {L"3001-01-01T00:00:00.000", kEarly, 0},
        {L"9999-12-31T23:59:59.000", kEarly, 0},
        {L"3001-01-01T00:00:00.000", L"9999-12-31T23:59:59.000", 0},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(Timestamps, OffsetAndUtcFormsAgainstEachOther)
{
    // Both suffixed forms carry the local standard offset, so against each other it cancels out.
    // The offset's hours and minutes are added with their sign.
    const Row rows[] = {
        {L"2010-01-11T12:00:00.000+02:00", L"2010-01-11T14:00:00.000Z", 0},
        {L"2010-01-11T12:00:00.000+02:00", L"2010-01-11T14:00:01.000Z", -1},
        {L"2010-01-11T12:00:00.000-01:30", L"2010-01-11T10:30:00.000Z", 0},
        {L"2010-01-11T12:00:00.000-01:30", L"2010-01-11T10:29:59.000Z", 1},
        {L"2010-01-11T23:00:00.000+02:30", L"2010-01-12T01:30:00.000Z", 0},
        {L"2010-01-11T12:00:00.000+00:00", L"2010-01-11T12:00:00.000Z", 0},
    };
    expectRows(std::begin(rows), std::end(rows));
}

TEST(Timestamps, StandardOffsetInWholeHoursEastOfUtc)
{
    struct ZoneRow {
        LONG bias;
        LONG standardBias;
        int expected;
    };
    // The biases count minutes west of UTC; part hours are dropped toward zero.
    const ZoneRow rows[] = {
        {0, 0, 0}, {-120, 0, 2}, {300, 0, -5}, {-330, 0, 5}, {210, 0, -3}, {-60, -60, 2}, {-600, 0, 10},
    };
    for (const ZoneRow& row : rows) {
        TIME_ZONE_INFORMATION zone{};
        zone.Bias = row.bias;
        zone.StandardBias = row.standardBias;
        EXPECT_EQ(row.expected, tessel::standardOffsetHours(zone)) << "bias " << row.bias << ", " << row.standardBias;
    }
}

TEST(TimestampsLocalized, UtcFormShiftedByTheStandardOffset)
{
    struct ZoneRow {
        const char* zone;
        Row row;
    };
    const ZoneRow rows[] = {
        {tessel::test::kAthens, {L"2010-01-11T12:00:00.000Z", L"2010-01-11T14:00:00.000", 0}},
        {tessel::test::kAthens, {L"2010-01-11T12:00:00.000Z", L"2010-01-11T13:59:59.000", 1}},
        {tessel::test::kAthens, {L"2010-01-11T23:00:00.000Z", L"2010-01-12T01:00:00.000", 0}},
        // The standard offset, whatever the season.
        {tessel::test::kAthens, {L"2010-07-11T12:00:00.000Z", L"2010-07-11T14:00:00.000", 0}},
        {tessel::test::kAthens, {L"2010-07-11T12:00:00.000+01:00", L"2010-07-11T15:00:00.000", 0}},
        {tessel::test::kNewYork, {L"2010-01-11T12:00:00.000Z", L"2010-01-11T07:00:00.000", 0}},
        {tessel::test::kNewYork, {L"2010-01-11T02:00:00.000Z", L"2010-01-10T21:00:00.000", 0}},
        {tessel::test::kNewYork, {L"2010-07-11T12:00:00.000Z", L"2010-07-11T07:00:01.000", -1}},
        {tessel::test::kNewYork, {L"2010-07-11T12:00:00.000-02:00", L"2010-07-11T05:00:00.000", 0}},
    };
    int checked = 0;
    for (const ZoneRow& row : rows) {
        if (runsUnder(row.zone, nullptr)) {
            expectRows(&row.row, &row.row + 1);
            ++checked;
        }
    }
    if (checked == 0) {
        GTEST_SKIP() << "no rows for this time zone";
    }
}

} // namespace
