// Time stamps: UTC in the stored form YYYY-MM-DDTHH:MM:SS.000.
#include "metadata/TimeStamp.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <random>
#include <string>

using tessel::ScopedBstr;

namespace {

// Whole seconds since 1601 of a system time, the clock's own count.
ULONGLONG secondsOf(const FILETIME& time)
{
    // FILETIME holds the count as two 32-bit halves; the union joins them without casting the
    // structure to a 64-bit integer, whose alignment it need not have.
    ULARGE_INTEGER ticks;
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // A tick is 100 nanoseconds, so ten million make a second. The division drops the fraction:
    // 25,000,000 ticks give 2.
    return ticks.QuadPart / 10'000'000;
}

ULONGLONG secondsNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return secondsOf(now);
}

// The moment a stamp names, read back field by field.
bool secondsOfStamp(const std::wstring& stamp, ULONGLONG& seconds)
{
    int year, month, day, hour, minute, second;
    // All six numbers must convert; the ".000" at the end is not read here. On failure seconds
    // keeps its old value.
    if (std::swscanf(stamp.c_str(), L"%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second) != 6) {
        return false;
    }
    // The third member of SYSTEMTIME is the day of the week, which the conversion ignores, so it
    // stays 0 and the day follows it.
    const SYSTEMTIME fields{
        static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day), static_cast<WORD>(hour),
        static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    FILETIME time;
    if (!SystemTimeToFileTime(&fields, &time)) {
        return false;
    }
    seconds = secondsOf(time);
    return true;
}

TEST(TimeStamp, StampsOfChosenMoments)
{
    // The second row has a different number in every field, so swapped fields would show; the
    // others cover the epoch, a leap day and the last second of a year.
    struct Row {
        __time64_t seconds;
        const wchar_t* stamp;
    };
    // clang-format off
    const Row rows[] = {
        {0, L"1970-01-01T00:00:00.000"},
        {981173106, L"2001-02-03T04:05:06.000"},
        {1263199572, L"2010-01-11T08:46:12.000"},
        {1709208000, L"2024-02-29T12:00:00.000"},
        {4102444799, L"2099-12-31T23:59:59.000"},
    };
    // clang-format on
    for (const Row& row : rows) {
        ScopedBstr stamp;
        EXPECT_EQ(S_OK, tessel::makeTimeStampAt(row.seconds, stamp.receive())) << row.stamp;
        EXPECT_STREQ(row.stamp, stamp.get());
        // Ten characters of date, the T, eight of time and four for ".000" make 23.
        EXPECT_EQ(23u, stamp.length()) << row.stamp;
    }
}

TEST(TimeStamp, MomentBeforeTheEpochHasNoStamp)
{
    BSTR stamp = nullptr;
    EXPECT_EQ(E_FAIL, tessel::makeTimeStampAt(-1, &stamp));
    // The pointer must still be null after the failure, so the caller has no string to free.
    EXPECT_EQ(nullptr, stamp);
}

TEST(TimeStamp, CurrentMomentInTheStoredForm)
{
    // The clock is read on both sides of the call and cut to whole seconds, as the stamp is, so
    // the stamp must lie between the two even when a second ends in the middle.
    const ULONGLONG before = secondsNow();
    ScopedBstr stamp;
    ASSERT_EQ(S_OK, tessel::makeTimeStamp(stamp.receive()));
    const ULONGLONG after = secondsNow();

    const std::wstring text = stamp.c_str();
    const std::wstring form = L"####-##-##T##:##:##.000";
    // Stops on a wrong length, because the loop indexes text by the positions of form.
    ASSERT_EQ(form.size(), text.size()) << text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] == L'#') {
            EXPECT_TRUE(text[i] >= L'0' && text[i] <= L'9') << "position " << i << " of " << text;
        } else {
            EXPECT_EQ(form[i], text[i]) << "position " << i << " of " << text;
        }
    }
    ULONGLONG stamped = 0;
    ASSERT_TRUE(secondsOfStamp(text, stamped)) << text;
    EXPECT_LE(before, stamped) << text;
    EXPECT_LE(stamped, after) << text;
}

TEST(TimeStamp, NullStampPointer)
{
    EXPECT_EQ(E_POINTER, tessel::makeTimeStamp(nullptr));
    EXPECT_EQ(E_POINTER, tessel::makeTimeStampAt(0, nullptr));
}

} // namespace

namespace {

// The stored form written digit by digit, against the C library's formatting of the same fields:
// seeded moments from 1970 to the last year the calendar conversion takes. A failure names the
// seed and the moment, which replays alone.
TEST(TimeStamp, StoredFormAsTheCLibraryFormatsIt)
{
    constexpr unsigned kSeed = 3201;
    constexpr __time64_t kLastMoment = 32535215999; // 3000-12-31T23:59:59 UTC
    std::mt19937_64 random(kSeed);
    std::uniform_int_distribution<__time64_t> moments(0, kLastMoment);
    for (int draw = 0; draw < 20000; ++draw) {
        // The first draw is pinned to the upper limit, which random moments would hardly ever hit.
        const __time64_t seconds = draw == 0 ? kLastMoment : moments(random);
        tm fields{};
        ASSERT_EQ(0, _gmtime64_s(&fields, &seconds)) << seconds;
        wchar_t expected[32];
        // tm counts years from 1900 and months from 0, so January 2010 arrives as 110 and 0.
        std::swprintf(expected, 32, L"%04d-%02d-%02dT%02d:%02d:%02d.000", fields.tm_year + 1900, fields.tm_mon + 1,
                      fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
        ScopedBstr stamp;
        ASSERT_EQ(S_OK, tessel::makeTimeStampAt(seconds, stamp.receive())) << "seed " << kSeed << ", " << seconds;
        // Building the string from its stored length also catches a BSTR whose length disagrees
        // with its text. The assertion ends the test at the first mismatch instead of reporting
        // thousands.
        ASSERT_EQ(std::wstring(expected), std::wstring(stamp.c_str(), stamp.length()))
            << "seed " << kSeed << ", draw " << draw << ": makeTimeStampAt(" << seconds << ")";
    }
}

} // namespace
