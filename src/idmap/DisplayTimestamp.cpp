#include "idmap/DisplayTimestamp.h"

#include "idmap/IdMapConstants.h"
#include "metadata/ClockTexts.h"
#include "metadata/LocaleFormat.h"
#include "metadata/MetadataConstants.h"

#include <cwchar>

namespace tessel {

namespace {

constexpr int kFirstYear = 1970;
// Room for the texts of every common format; a longer one is made in a buffer of its own length.
constexpr int kFormatRoom = 80;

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

// The day of the week of a Gregorian date, 0 for Sunday.
WORD dayOfWeek(int year, int month, int day)
{
    constexpr int kMonthOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) {
        --year;
    }
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + day) % 7);
}

// format(buffer, length) answers as the system's formatting calls do, counting the terminator.
// The text is made in a buffer on the stack and appended; only a text longer than that buffer
// asks for its length first. False, and text unchanged, when the system gives no text.
template <class Format, class Fallback>
bool appendFormatted(std::wstring& text, Format&& format, Fallback&& fallback)
{
    wchar_t buffer[kFormatRoom];
    const int written = format(buffer, kFormatRoom);
    if (written > 0) {
        text.append(buffer, static_cast<std::size_t>(written - 1));
        return true;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return false;
    }
    std::wstring longer;
    if (FAILED(fallback(longer))) {
        return false;
    }
    text += longer;
    return true;
}

bool appendTime(std::wstring& text, LCID locale, DWORD flags, const SYSTEMTIME& moment)
{
    return appendFormatted(
        text,
        [&](wchar_t* buffer, int length) { return GetTimeFormatW(locale, flags, &moment, nullptr, buffer, length); },
        [&](std::wstring& longer) { return formatTime(locale, flags, moment, longer); });
}

} // namespace

const std::wstring* StampDisplay::dateOf(const SYSTEMTIME& moment)
{
    const unsigned key = (static_cast<unsigned>(moment.wYear) * 13u + moment.wMonth) * 32u + moment.wDay;
    const auto found = dates_.find(key);
    if (found != dates_.end()) {
        return &found->second;
    }
    std::wstring date;
    if (!appendFormatted(
            date,
            [&](wchar_t* buffer, int length) {
                return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, buffer, length);
            },
            [&](std::wstring& longer) { return formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, moment, longer); })) {
        return nullptr;
    }
    return &dates_.emplace(key, std::move(date)).first->second;
}

bool StampDisplay::appendShown(const StampFields& fields, std::wstring& text)
{
    if (fields.year < kFirstYear || !inRange(fields.month, 1, 12) ||
        !inRange(fields.day, 1, daysInMonth(fields.year, fields.month)) || !inRange(fields.hour, 0, 23) ||
        !inRange(fields.minute, 0, 59) || !inRange(fields.second, 0, 59)) {
        return false;
    }
    const SYSTEMTIME utc{static_cast<WORD>(fields.year),
                         static_cast<WORD>(fields.month),
                         dayOfWeek(fields.year, fields.month, fields.day),
                         static_cast<WORD>(fields.day),
                         static_cast<WORD>(fields.hour),
                         static_cast<WORD>(fields.minute),
                         static_cast<WORD>(fields.second),
                         0};
    SYSTEMTIME local;
    if (!SystemTimeToTzSpecificLocalTime(&zone_, &utc, &local)) {
        return false;
    }
    const std::wstring* const localDate = dateOf(local);
    const std::wstring* const utcDate = utc.wDay != local.wDay ? dateOf(utc) : nullptr;
    if (!localDate || (utc.wDay != local.wDay && !utcDate)) {
        return false;
    }
    text += *localDate;
    text += idmap::kDisplaySeparator;
    if (!appendTime(text, LOCALE_USER_DEFAULT, 0, local)) {
        return false;
    }
    text += idmap::kDisplaySeparator;
    text += idmap::kUtcOpen;
    if (utcDate) {
        text += *utcDate;
        text += metadata::kClockSeparator;
    }
    if (!appendTime(text, LOCALE_NEUTRAL, kUtcTimeFlags, utc)) {
        return false;
    }
    text += metadata::kUtcSuffix;
    text += idmap::kUtcClose;
    return true;
}

void StampDisplay::append(const wchar_t* stamp, const StampReading& reading, std::wstring& text)
{
    StampFields scanned{};
    if (!reading.fields) {
        // Fields that the text does not supply stay 0, which no month or day accepts.
        std::swscanf(stamp ? stamp : L"", metadata::kTimeStampFormat, &scanned.year, &scanned.month, &scanned.day,
                     &scanned.hour, &scanned.minute, &scanned.second);
    }
    const std::size_t before = text.size();
    if (!appendShown(reading.fields ? *reading.fields : scanned, text)) {
        text.resize(before);
    }
}

std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone)
{
    std::wstring text;
    StampDisplay(zone).append(stamp, readStamp(stamp, 0), text);
    return text;
}

} // namespace tessel
