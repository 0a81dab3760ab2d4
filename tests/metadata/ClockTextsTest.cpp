// Clock texts: the local date and time in the user's formats, and the UTC time on a 24-hour
// clock with " GMT", after the UTC date and two spaces when the two clocks show different days.
//
// The chosen moments belong to the time zone and the user locale of a run (TZ and LC_ALL, which
// Wine follows). Runs under other zones skip them; a run under one of their zones whose locale
// has no rows fails, as its environment did not arrive whole.
#include "metadata/ClockTexts.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

using tessel::ScopedBstr;

namespace {

SYSTEMTIME moment(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    return SYSTEMTIME{year, month, 0, day, hour, minute, second, 0};
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool runsUnder(const char* zone, const char* locale)
{
    return (!zone || environment("TZ") == zone) && environment("LC_ALL") == locale;
}

std::string runName()
{
    return "TZ=" + environment("TZ") + " LC_ALL=" + environment("LC_ALL");
}

// The user's short-date form is the system's to choose; the date of a moment in that form.
std::wstring userShortDate(const SYSTEMTIME& date)
{
    wchar_t text[80];
    const int written = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 80);
    return written > 0 ? text : L"";
}

struct Texts {
    HRESULT hr = E_UNEXPECTED;
    ScopedBstr localDate;
    ScopedBstr localTime;
    ScopedBstr utcText;
};

Texts textsAt(const SYSTEMTIME& utc)
{
    Texts texts;
    texts.hr = tessel::clockTextsAt(utc, texts.localDate.receive(), texts.localTime.receive(), texts.utcText.receive());
    return texts;
}

constexpr char kTokyo[] = "Asia/Tokyo";         // UTC+9 all year
constexpr char kNewYork[] = "America/New_York"; // UTC-5, UTC-4 from March to November
constexpr char kEnglish[] = "en_US.UTF-8";      // 12-hour clock with AM and PM
constexpr char kGerman[] = "de_DE.UTF-8";       // 24-hour clock

bool chosenMomentsRun()
{
    const std::string zone = environment("TZ");
    return zone == kTokyo || zone == kNewYork;
}

TEST(ClockTextsAtMoments, LocalAndUtcClocks)
{
    struct Row {
        const char* zone;
        const char* locale;
        SYSTEMTIME utc;
        SYSTEMTIME localDate;
        const wchar_t* localTime;
        bool utcDateShown;
        const wchar_t* utcTime;
    };
    const Row rows[] = {
        {kTokyo, kEnglish, moment(2024, 1, 15, 16, 30), moment(2024, 1, 16), L"1:30:00 AM", true, L"16:30:00 GMT"},
        {kTokyo, kEnglish, moment(2024, 1, 15, 14, 5, 9), moment(2024, 1, 15), L"11:05:09 PM", false, L"14:05:09 GMT"},
        {kTokyo, kEnglish, moment(2023, 12, 31, 20), moment(2024, 1, 1), L"5:00:00 AM", true, L"20:00:00 GMT"},
        {kNewYork, kEnglish, moment(2024, 1, 16, 4, 30), moment(2024, 1, 15), L"11:30:00 PM", true, L"4:30:00 GMT"},
        {kNewYork, kEnglish, moment(2024, 7, 16, 3, 30), moment(2024, 7, 15), L"11:30:00 PM", true, L"3:30:00 GMT"},
        {kNewYork, kEnglish, moment(2024, 7, 15, 18, 20), moment(2024, 7, 15), L"2:20:00 PM", false, L"18:20:00 GMT"},
        {kNewYork, kGerman, moment(2024, 1, 16, 0, 30), moment(2024, 1, 15), L"19:30:00", true, L"00:30:00 GMT"},
        {kNewYork, kGerman, moment(2024, 7, 16, 3, 30, 5), moment(2024, 7, 15), L"23:30:05", true, L"03:30:05 GMT"},
        {kNewYork, kGerman, moment(2024, 1, 15, 16, 30), moment(2024, 1, 15), L"11:30:00", false, L"16:30:00 GMT"},
    };
    if (!chosenMomentsRun()) {
        GTEST_SKIP() << "chosen moments run under their own time zones";
    }
    std::vector<const Row*> ours;
    for (const Row& row : rows) {
        if (runsUnder(row.zone, row.locale)) {
            ours.push_back(&row);
        }
    }
    ASSERT_FALSE(ours.empty()) << "no moments for " << runName();
    for (const Row* row : ours) {
        const std::string name = "row " + std::to_string(row - rows) + " (" + row->zone + ", " + row->locale + ")";
        const Texts texts = textsAt(row->utc);
        ASSERT_EQ(S_OK, texts.hr) << name;
        EXPECT_EQ(userShortDate(row->localDate), texts.localDate.c_str()) << name;
        EXPECT_STREQ(row->localTime, texts.localTime.c_str()) << name;
        const std::wstring utcText =
            row->utcDateShown ? userShortDate(row->utc) + L"  " + row->utcTime : std::wstring(row->utcTime);
        EXPECT_EQ(utcText, texts.utcText.c_str()) << name;
    }
}

TEST(ClockTextsAtMoments, LocalDateInTheUserForm)
{
    struct Row {
        const char* locale;
        std::vector<std::wstring> forms;
    };
    // Noon UTC falls on the same date in Tokyo and in New York. German short dates put the day
    // first, separated by full stops; Windows pads day and month to two digits, Wine does not.
    const SYSTEMTIME noon = moment(2024, 1, 16, 12);
    const Row rows[] = {
        {kEnglish, {L"1/16/2024"}},
        {kGerman, {L"16.01.2024", L"16.1.2024"}},
    };
    if (!chosenMomentsRun()) {
        GTEST_SKIP() << "chosen moments run under their own time zones";
    }
    const auto row = std::find_if(std::begin(rows), std::end(rows),
                                  [](const Row& candidate) { return runsUnder(nullptr, candidate.locale); });
    ASSERT_NE(std::end(rows), row) << "no date form for " << runName();
    const Texts texts = textsAt(noon);
    ASSERT_EQ(S_OK, texts.hr) << row->locale;
    EXPECT_NE(row->forms.end(), std::find(row->forms.begin(), row->forms.end(), texts.localDate.c_str()))
        << row->locale << ": " << texts.localDate.c_str();
}

TEST(ClockTextsContract, NullPointers)
{
    struct Row {
        const char* name;
        bool date;
        bool time;
        bool utc;
    };
    const Row rows[] = {
        {"local date", false, true, true},
        {"local time", true, false, true},
        {"UTC text", true, true, false},
    };
    const SYSTEMTIME utc = moment(2024, 1, 15, 16, 30);
    for (const Row& row : rows) {
        for (const bool current : {false, true}) {
            BSTR date = nullptr;
            BSTR time = nullptr;
            BSTR utcText = nullptr;
            BSTR* const dateOut = row.date ? &date : nullptr;
            BSTR* const timeOut = row.time ? &time : nullptr;
            BSTR* const utcOut = row.utc ? &utcText : nullptr;
            const HRESULT hr = current ? tessel::clockTexts(dateOut, timeOut, utcOut)
                                       : tessel::clockTextsAt(utc, dateOut, timeOut, utcOut);
            EXPECT_EQ(E_POINTER, hr) << "null " << row.name << (current ? ", current moment" : ", chosen moment");
            EXPECT_EQ(nullptr, date) << row.name;
            EXPECT_EQ(nullptr, time) << row.name;
            EXPECT_EQ(nullptr, utcText) << row.name;
        }
    }
}

TEST(ClockTextsContract, MomentWithoutLocalClock)
{
    const Texts texts = textsAt(moment(2024, 13, 32, 25));
    EXPECT_EQ(E_FAIL, texts.hr);
    EXPECT_EQ(nullptr, texts.localDate.get());
    EXPECT_EQ(nullptr, texts.localTime.get());
    EXPECT_EQ(nullptr, texts.utcText.get());
}

// The system clock in whole seconds, and back.
ULONGLONG secondsNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}.QuadPart / 10'000'000;
}

SYSTEMTIME utcAt(ULONGLONG seconds)
{
    ULARGE_INTEGER ticks;
    ticks.QuadPart = seconds * 10'000'000;
    const FILETIME time{ticks.LowPart, ticks.HighPart};
    SYSTEMTIME utc;
    FileTimeToSystemTime(&time, &utc);
    return utc;
}

TEST(ClockTextsContract, CurrentMoment)
{
    const ULONGLONG before = secondsNow();
    Texts now;
    now.hr = tessel::clockTexts(now.localDate.receive(), now.localTime.receive(), now.utcText.receive());
    const ULONGLONG after = secondsNow();
    ASSERT_EQ(S_OK, now.hr);

    // The texts show whole seconds: they are those of one of the seconds that the call spanned.
    bool matched = false;
    for (ULONGLONG second = before; second <= after && !matched; ++second) {
        const Texts expected = textsAt(utcAt(second));
        ASSERT_EQ(S_OK, expected.hr);
        matched = std::wstring(expected.localDate.c_str()) == now.localDate.c_str() &&
                  std::wstring(expected.localTime.c_str()) == now.localTime.c_str() &&
                  std::wstring(expected.utcText.c_str()) == now.utcText.c_str();
    }
    EXPECT_TRUE(matched) << now.localDate.c_str() << " | " << now.localTime.c_str() << " | " << now.utcText.c_str();
}

} // namespace
