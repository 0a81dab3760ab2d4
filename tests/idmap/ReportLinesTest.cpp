// Whole report lines as the map gives them, with the type names of the run's locale resource
// library and the times of the run's zone: a creation at 23:30 UTC is on the next day in Athens.
#include "FakeMarkups.h"
#include "LocaleResources.h"
#include "LocaleTexts.h"

#include "idmap/CIdMap.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <string>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::calendarDay;
using tessel::test::FakeDrawObject;
using tessel::test::FakeMetaData;
using tessel::test::LocaleResources;
using tessel::test::MarkupProperty;
using tessel::test::runsUnder;
using tessel::test::userShortDate;

namespace {

// The expected texts of the two time columns for one zone and locale. A null zone means that no
// row fits the run.
struct Clocks {
    const char* zone;
    const char* locale;
    // The creation 2010-01-15T23:30:00.000 and the modification 2010-07-15T12:15:30.000.
    std::wstring created;
    std::wstring modified;
};

// Picks the row whose zone and locale equal the run's TZ and LC_ALL. The dates come from the
// user's own short format, so the rows spell out only the clock part.
Clocks clocksOfThisRun()
{
    const std::wstring jan15 = userShortDate(calendarDay(2010, 1, 15));
    const std::wstring jan16 = userShortDate(calendarDay(2010, 1, 16));
    const std::wstring jul15 = userShortDate(calendarDay(2010, 7, 15));
    // In Athens 23:30 GMT plus two hours is 1:30 on the 16th, so the GMT part repeats its own
    // date. In New York it is 18:30 on the same day and that date is left out. In July summer time
    // applies: 12:15:30 GMT is 15:15:30 in Athens and 8:15:30 in New York.
    const Clocks rows[] = {
        {tessel::test::kAthens, tessel::test::kEnglish, jan16 + L"  1:30:00 AM  (" + jan15 + L"  23:30:00 GMT)",
         jul15 + L"  3:15:30 PM  (12:15:30 GMT)"},
        {tessel::test::kAthens, tessel::test::kGerman, jan16 + L"  01:30:00  (" + jan15 + L"  23:30:00 GMT)",
         jul15 + L"  15:15:30  (12:15:30 GMT)"},
        {tessel::test::kNewYork, tessel::test::kEnglish, jan15 + L"  6:30:00 PM  (23:30:00 GMT)",
         jul15 + L"  8:15:30 AM  (12:15:30 GMT)"},
        {tessel::test::kNewYork, tessel::test::kGerman, jan15 + L"  18:30:00  (23:30:00 GMT)",
         jul15 + L"  08:15:30  (12:15:30 GMT)"},
    };
    for (const Clocks& row : rows) {
        if (runsUnder(row.zone, row.locale)) {
            return row;
        }
    }
    // Value-initialized, so zone is null and the caller can skip the test.
    return {};
}

// An empty pointer is the only sign of failure that callers get, so each test asserts the result
// before using it.
ComPtr<IIdMap3> newMap()
{
    ComPtr<IIdMap3> map;
    tessel::ComObject<tessel::CIdMap>::create(nullptr, IID_PPV_ARGS(&map));
    return map;
}

TEST(ReportLinesLocalized, OneMarkupInTheRunsZoneAndLocale)
{
    const Clocks clocks = clocksOfThisRun();
    if (!clocks.zone) {
        GTEST_SKIP() << "no clocks for this time zone and locale";
    }
    const LocaleResources resources;
    ASSERT_TRUE(resources.loaded()) << "no locale resource library in " << resources.folder();

    const ComPtr<IIdMap3> map = newMap();
    ASSERT_TRUE(map);
    auto markup = FakeMetaData::make();
    markup->setInstanceId(TESSEL_INSTANCE_ID_PREFIX L"7");
    // This selects the type name expected below as string 2374.
    markup->set(MarkupProperty::DisplayType, L"Freehand");
    markup->set(MarkupProperty::Label, L"Say \"hi\"");
    markup->set(MarkupProperty::Version, L"2.0");
    markup->set(MarkupProperty::Author, L"Ann");
    markup->set(MarkupProperty::Created, L"2010-01-15T23:30:00.000");
    markup->set(MarkupProperty::Status, L"Open");
    markup->set(MarkupProperty::Modified, L"2010-07-15T12:15:30.000");
    // The line break must not split the report line: CR and LF together come out as one backslash.
    markup->set(MarkupProperty::History, L"first\r\nsecond");
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(1, FakeDrawObject::make().Get()));
    ASSERT_EQ(S_OK, map->addMetaDataMapping(1, markup.Get()));

    ScopedBstr text;
    ASSERT_EQ(S_OK, map->getMetaDataMapText(text.receive()));
    // The fields are type, label, name, author, creation, status, modification and history. Label,
    // name and history stand in quotes, with inner quotes doubled. No Name was set, and the label
    // is expected in its place.
    const std::wstring expected = resources.string(2374) + L",\"Say \"\"hi\"\"\",\"Say \"\"hi\"\"\",Ann," +
                                  clocks.created + L",Open," + clocks.modified + L",\"first\\second\"\n";
    EXPECT_EQ(expected, std::wstring(text.c_str(), text.length()));
}

// Compares no clock text, so it needs no row of clocks and runs in whatever zone and locale the
// run has.
TEST(ReportLinesLocalized, UndisplayableTimesAndTheDefaultTypeName)
{
    const LocaleResources resources;
    ASSERT_TRUE(resources.loaded()) << "no locale resource library in " << resources.folder();
    const ComPtr<IIdMap3> map = newMap();
    ASSERT_TRUE(map);
    auto markup = FakeMetaData::make();
    markup->set(MarkupProperty::DisplayType, L"stamp");
    markup->set(MarkupProperty::Label, L"L");
    markup->set(MarkupProperty::Name, L"N");
    markup->set(MarkupProperty::Created, L"2010-01-15T23:30:00.000");
    // Month 13 does not exist, so this stamp cannot be displayed.
    markup->set(MarkupProperty::Modified, L"2010-13-15T12:15:30.000");
    // A getter that fails must leave its field empty without losing the line or failing the whole
    // report.
    markup->fail(MarkupProperty::Author);
    markup->fail(MarkupProperty::History);
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(1, FakeDrawObject::make().Get()));
    ASSERT_EQ(S_OK, map->addMetaDataMapping(1, markup.Get()));

    ScopedBstr text;
    ASSERT_EQ(S_OK, map->getMetaDataMapText(text.receive()));
    const std::wstring report(text.c_str(), text.length());
    // The last two commas enclose the empty author, so the creation starts right at head.size().
    const std::wstring head = resources.string(2380) + L",\"L\",\"N\",,";
    ASSERT_EQ(head, report.substr(0, head.size())) << report;
    // The creation is shown; the modification cannot be, so its field is empty.
    EXPECT_NE(L',', report[head.size()]) << report;
    // Read from the end of the creation: empty status, empty modification, then the failed history
    // as a pair of quotes.
    const std::wstring tail = L",,,\"\"\n";
    // Keeps the unsigned subtraction below from wrapping round on a short report.
    ASSERT_GT(report.size(), tail.size());
    EXPECT_EQ(tail, report.substr(report.size() - tail.size())) << report;
}

} // namespace
