#include "metadata/ClockTexts.h"

#include "metadata/LocaleFormat.h"
#include "metadata/MetaDataConstants.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <cwchar>
#include <new>
#include <utility>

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

constexpr long long kSecondsPerDay = 86400;
constexpr long long kFileTimeUnitsPerSecond = 10'000'000;

unsigned secondOfDay(const SYSTEMTIME& moment)
{
    constexpr unsigned kSecondsPerHour = 3600;
    constexpr unsigned kSecondsPerMinute = 60;
    return moment.wHour * kSecondsPerHour + moment.wMinute * kSecondsPerMinute + moment.wSecond;
}

long long floorDivide(long long value, long long divisor)
{
    const long long quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

// Days from 1 January 1970 of a Gregorian date, negative before it.
long long dayNumber(int year, int month, int day)
{
    const long long shiftedYear = month <= 2 ? year - 1 : year;
    const long long era = floorDivide(shiftedYear, 400);
    const long long yearOfEra = shiftedYear - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The moment at a second of a day numbered as dayNumber numbers it, its day of the week included.
SYSTEMTIME momentOf(long long day, int second)
{
    const long long shifted = day + 719468;
    const long long era = floorDivide(shifted, 146097);
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // 1 January 1970 was a Thursday.
    constexpr long long kThursday = 4;
    return SYSTEMTIME{static_cast<WORD>(year),
                      static_cast<WORD>(month),
                      static_cast<WORD>(floorDivide(day + kThursday, 7) * -7 + day + kThursday),
                      static_cast<WORD>(dayOfYear - (153 * monthIndex + 2) / 5 + 1),
                      static_cast<WORD>(second / 3600),
                      static_cast<WORD>(second / 60 % 60),
                      static_cast<WORD>(second % 60),
                      0};
}

LONGLONG fileTimeUnits(const FILETIME& time)
{
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// The local clock's offset from UTC at a UTC moment, in file time units; nothing when the
// system cannot convert it.
std::optional<LONGLONG> offsetAt(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc)
{
    SYSTEMTIME local;
    FILETIME utcTime;
    FILETIME localTime;
    if (!SystemTimeToTzSpecificLocalTime(&zone, &utc, &local) || !SystemTimeToFileTime(&utc, &utcTime) ||
        !SystemTimeToFileTime(&local, &localTime)) {
        return std::nullopt;
    }
    return fileTimeUnits(localTime) - fileTimeUnits(utcTime);
}

// The system's zone, paced by the tick count, which reading costs next to nothing.
class SystemZone final : public ZoneWatch::Source {
public:
    std::optional<TIME_ZONE_INFORMATION> read() override
    {
        TIME_ZONE_INFORMATION zone;
        if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) {
            return std::nullopt;
        }
        return zone;
    }
    ULONGLONG milliseconds() override { return GetTickCount64(); }
};

void store(const std::wstring& text, BSTR* out)
{
    *out = ScopedBstr(text.c_str(), static_cast<UINT>(text.size())).release();
}

constexpr int kMinutesPerHour = 60;

} // namespace

std::optional<TIME_ZONE_INFORMATION> ZoneWatch::zoneFor(WORD year)
{
    AcquireSRWLockExclusive(&lock_);
    const ULONGLONG now = source_.milliseconds();
    if (!read_ || year != readInYear_ || now - readAt_ >= kPauseMilliseconds) {
        zone_ = source_.read();
        read_ = true;
        readAt_ = now;
        readInYear_ = year;
    }
    const std::optional<TIME_ZONE_INFORMATION> zone = zone_;
    ReleaseSRWLockExclusive(&lock_);
    return zone;
}

std::optional<TIME_ZONE_INFORMATION> clockZone()
{
    // Made at the first use and never destroyed, so that nothing runs at process exit; the two
    // hold no handle.
    static SystemZone* const source = new SystemZone;
    static ZoneWatch* const watch = new ZoneWatch(*source);
    SYSTEMTIME now;
    GetSystemTime(&now);
    return watch->zoneFor(now.wYear);
}

int standardOffsetHours(const TIME_ZONE_INFORMATION& zone)
{
    // The biases count minutes west of UTC.
    return -static_cast<int>(zone.Bias + zone.StandardBias) / kMinutesPerHour;
}

HRESULT formatClockTexts(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone, ClockTextParts& parts)
{
    SYSTEMTIME local;
    TESSEL_RETURN_HR_IF(E_FAIL, !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
    ClockTextParts made;
    TESSEL_RETURN_IF_FAILED(formatTime(LOCALE_USER_DEFAULT, 0, local, made.localTime));
    TESSEL_RETURN_IF_FAILED(formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, local, made.localDate));
    TESSEL_RETURN_IF_FAILED(formatTime(LOCALE_NEUTRAL, kUtcTimeFlags, utc, made.utcText));
    made.utcText += clock::kUtcSuffix;
    if (utc.wDay != local.wDay) {
        std::wstring utcDate;
        TESSEL_RETURN_IF_FAILED(formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, utc, utcDate));
        made.utcText = utcDate + clock::kSeparator + made.utcText;
    }
    parts = std::move(made);
    return S_OK;
}

void appendClockText(std::wstring& text, std::wstring_view localDate, std::wstring_view localTime,
                     std::wstring_view utcText)
{
    text += localDate;
    text += clock::kSeparator;
    text += localTime;
    text += clock::kSeparator;
    text += clock::kUtcOpen;
    text += utcText;
    text += clock::kUtcClose;
}

HRESULT clockTextsAt(const SYSTEMTIME& utc, BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, localDate);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, localTime);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, utcText);
    // Running out of memory is told as such: a caller that must not write a header without its
    // time tells it from a moment that has no texts.
    try {
        const std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
        TESSEL_RETURN_HR_IF(E_FAIL, !zone);
        ClockTextParts parts;
        TESSEL_RETURN_IF_FAILED(formatClockTexts(utc, *zone, parts));
        store(parts.localDate, localDate);
        store(parts.localTime, localTime);
        store(parts.utcText, utcText);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT clockTexts(BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept
{
    SYSTEMTIME now;
    // The clock is read once, so the three texts cannot fall on different sides of midnight.
    GetSystemTime(&now);
    return clockTextsAt(now, localDate, localTime, utcText);
}

const std::wstring* StampDisplay::textAt(std::uint32_t place) const
{
    return place == 0 ? nullptr : &texts_[place - 1];
}

template <class Format>
std::uint32_t StampDisplay::made(Format&& format)
{
    std::wstring text;
    if (FAILED(format(text))) {
        return 0;
    }
    texts_.push_back(std::move(text));
    return static_cast<std::uint32_t>(texts_.size());
}

const std::wstring* StampDisplay::dateOf(long long day, const SYSTEMTIME& moment)
{
    DateSlot& slot = dates_[slotOf(day)];
    if (slot.day != day || slot.text == 0) {
        slot.day = day;
        slot.text =
            made([&](std::wstring& text) { return formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, moment, text); });
    }
    return textAt(slot.text);
}

const std::wstring* StampDisplay::timeOf(std::vector<std::uint32_t>& times, const SYSTEMTIME& moment, LCID locale,
                                         DWORD flags)
{
    if (times.empty()) {
        times.assign(kSecondsPerDay, 0);
    }
    std::uint32_t& place = times[secondOfDay(moment)];
    if (place == 0) {
        place = made([&](std::wstring& text) { return formatTime(locale, flags, moment, text); });
    }
    return textAt(place);
}

// A zone's rules change its offset at most twice a year, never twice in one day: when the offset
// is the same at the first and the last second of a UTC day, it holds through the day, and the
// local time of every moment of that day is the UTC time moved by it. A day in which it changes
// is converted moment by moment.
const std::optional<LONGLONG>& StampDisplay::offsetOn(long long day, const SYSTEMTIME& utc)
{
    OffsetSlot& slot = offsets_[slotOf(day)];
    if (slot.day != day) {
        SYSTEMTIME first = utc;
        first.wHour = 0;
        first.wMinute = 0;
        first.wSecond = 0;
        SYSTEMTIME last = utc;
        last.wHour = 23;
        last.wMinute = 59;
        last.wSecond = 59;
        const std::optional<LONGLONG> atFirst = offsetAt(zone_, first);
        const std::optional<LONGLONG> atLast = offsetAt(zone_, last);
        slot.day = day;
        slot.offset = atFirst && atFirst == atLast ? atFirst : std::nullopt;
    }
    return slot.offset;
}

bool StampDisplay::appendShown(const StampFields& fields, std::wstring& text)
{
    if (fields.year < kFirstYear || !inRange(fields.month, 1, 12) ||
        !inRange(fields.day, 1, daysInMonth(fields.year, fields.month)) || !inRange(fields.hour, 0, 23) ||
        !inRange(fields.minute, 0, 59) || !inRange(fields.second, 0, 59)) {
        return false;
    }
    const long long utcDay = dayNumber(fields.year, fields.month, fields.day);
    const SYSTEMTIME utc = momentOf(utcDay, fields.hour * 3600 + fields.minute * 60 + fields.second);
    long long localDay = 0;
    SYSTEMTIME local;
    if (const std::optional<LONGLONG>& offset = offsetOn(utcDay, utc)) {
        const long long localSeconds = utcDay * kSecondsPerDay + secondOfDay(utc) + *offset / kFileTimeUnitsPerSecond;
        localDay = floorDivide(localSeconds, kSecondsPerDay);
        local = momentOf(localDay, static_cast<int>(localSeconds - localDay * kSecondsPerDay));
    } else {
        if (!SystemTimeToTzSpecificLocalTime(&zone_, &utc, &local)) {
            return false;
        }
        localDay = dayNumber(local.wYear, local.wMonth, local.wDay);
    }
    const std::wstring* const localDate = dateOf(localDay, local);
    const std::wstring* const localTime = timeOf(localTimes_, local, LOCALE_USER_DEFAULT, 0);
    const std::wstring* const utcTime = timeOf(utcTimes_, utc, LOCALE_NEUTRAL, kUtcTimeFlags);
    const bool otherDay = utc.wDay != local.wDay;
    const std::wstring* const utcDate = otherDay ? dateOf(utcDay, utc) : nullptr;
    if (!localDate || !localTime || !utcTime || (otherDay && !utcDate)) {
        return false;
    }
    text += *localDate;
    text += clock::kSeparator;
    text += *localTime;
    text += clock::kSeparator;
    text += clock::kUtcOpen;
    if (otherDay) {
        text += *utcDate;
        text += clock::kSeparator;
    }
    text += *utcTime;
    text += clock::kUtcSuffix;
    text += clock::kUtcClose;
    return true;
}

void StampDisplay::append(const wchar_t* stamp, const std::optional<StampFields>& fields, std::wstring& text)
{
    StampFields scanned{};
    if (!fields) {
        // Fields that the text does not supply stay 0, which no month or day accepts.
        std::swscanf(stamp ? stamp : L"", metadata::kTimeStampFormat, &scanned.year, &scanned.month, &scanned.day,
                     &scanned.hour, &scanned.minute, &scanned.second);
    }
    appendShown(fields ? *fields : scanned, text);
}

std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone)
{
    std::wstring text;
    StampDisplay(zone).append(stamp, std::nullopt, text);
    return text;
}

} // namespace tessel
