#include "idmap/TimestampOrder.h"

#include "metadata/ClockTexts.h"

#include <windows.h>

#include <cwchar>
#include <string_view>

namespace tessel {

namespace {

constexpr std::size_t kPlainLength = 23;
constexpr std::size_t kUtcLength = 24;
constexpr std::size_t kOffsetLength = 29;
constexpr int kFirstYear = 1970;

struct Separator {
    std::size_t at;
    wchar_t mark;
};
constexpr Separator kSeparators[] = {{4, L'-'}, {7, L'-'}, {10, L'T'}, {13, L':'}, {16, L':'}, {19, L'.'}};
constexpr Separator kOffsetSeparator = {26, L':'};
constexpr std::size_t kSuffixAt = 23;
constexpr wchar_t kUtcMark = L'Z';

struct Field {
    std::size_t at;
    std::size_t width;
    long lowest;
    long highest;
};
// A four-character year never reaches this, so the range check only turns away negative years;
// pointOf applies the 1970 limit.
constexpr long kUnbounded = 2147483647L;
constexpr Field kYear = {0, 4, 0, kUnbounded};
constexpr Field kMonth = {5, 2, 1, 12};
constexpr Field kDay = {8, 2, 1, 31};
constexpr Field kHour = {11, 2, 0, 23};
constexpr Field kMinute = {14, 2, 0, 59};
constexpr Field kSecond = {17, 2, 0, 59};
constexpr Field kFraction = {20, 3, 0, 999};
constexpr Field kOffsetHours = {24, 2, 0, 23};
constexpr Field kOffsetMinutes = {27, 2, 0, 59};

// The field's characters read by the C library's decimal conversion; nothing when out of range.
std::optional<int> readField(std::wstring_view stamp, const Field& field)
{
    // At most four characters are copied, so the zeros behind them end the text for wcstol.
    wchar_t digits[8] = {};
    stamp.copy(digits, field.width, field.at);
    // Conversion stops at the first character that is no digit and gives 0 when no number is
    // found: an hour of "1x" reads as 1 and "xx" as 0, while a month of "xx" falls below its
    // lowest value.
    const long value = std::wcstol(digits, nullptr, 10);
    if (value < field.lowest || value > field.highest) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

bool separatorsInPlace(std::wstring_view stamp)
{
    for (const Separator& separator : kSeparators) {
        if (stamp[separator.at] != separator.mark) {
            return false;
        }
    }
    // The size is tested first so that position 26 is read only in the 29-character form.
    return stamp.size() != kOffsetLength || stamp[kOffsetSeparator.at] == kOffsetSeparator.mark;
}

constexpr std::size_t kPlainFieldsLength = 19;

// The field's value when all its characters are decimal digits.
std::optional<int> plainDigits(std::wstring_view stamp, const Field& field)
{
    int value = 0;
    for (std::size_t at = field.at; at < field.at + field.width; ++at) {
        const wchar_t digit = stamp[at];
        if (digit < L'0' || digit > L'9') {
            return std::nullopt;
        }
        // "2024" builds up as 2, 20, 202, 2024; with four digits at most, the int cannot overflow.
        value = value * 10 + (digit - L'0');
    }
    return value;
}

// The leading fields when they are plain digits between the separators in their places; the
// formatted scan of the stored form reads exactly these values from such a text.
std::optional<StampFields> plainFields(std::wstring_view stamp)
{
    if (stamp.size() < kPlainFieldsLength) {
        return std::nullopt;
    }
    for (const Separator& separator : kSeparators) {
        // The mark at position 19 is left out, as a text of exactly 19 characters ends before it.
        if (separator.at < kPlainFieldsLength && stamp[separator.at] != separator.mark) {
            return std::nullopt;
        }
    }
    const auto year = plainDigits(stamp, kYear);
    const auto month = plainDigits(stamp, kMonth);
    const auto day = plainDigits(stamp, kDay);
    const auto hour = plainDigits(stamp, kHour);
    const auto minute = plainDigits(stamp, kMinute);
    const auto second = plainDigits(stamp, kSecond);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    return StampFields{*year, *month, *day, *hour, *minute, *second};
}

// The fields as the C library's decimal conversion reads them, each in its range; nothing
// when one is not. Plain digits read as themselves.
std::optional<StampFields> convertedFields(std::wstring_view stamp, const std::optional<StampFields>& plain)
{
    // The fraction must be in range, but its value is dropped, so stamps differing only in it get
    // the same point.
    const auto fraction = readField(stamp, kFraction);
    if (!fraction) {
        return std::nullopt;
    }
    if (plain) {
        // Digits cannot give a negative number, so only month and day, whose lowest value is 1,
        // need a lower test.
        const bool inRange = plain->month >= kMonth.lowest && plain->month <= kMonth.highest &&
                             plain->day >= kDay.lowest && plain->day <= kDay.highest && plain->hour <= kHour.highest &&
                             plain->minute <= kMinute.highest && plain->second <= kSecond.highest;
        return inRange ? plain : std::nullopt;
    }
    const auto year = readField(stamp, kYear);
    const auto month = readField(stamp, kMonth);
    const auto day = readField(stamp, kDay);
    const auto hour = readField(stamp, kHour);
    const auto minute = readField(stamp, kMinute);
    const auto second = readField(stamp, kSecond);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    return StampFields{*year, *month, *day, *hour, *minute, *second};
}

std::optional<__time64_t> pointOf(std::wstring_view text, const std::optional<StampFields>& plain,
                                  int standardOffsetHours)
{
    if (text.size() != kPlainLength && text.size() != kUtcLength && text.size() != kOffsetLength) {
        return std::nullopt;
    }
    if (!separatorsInPlace(text)) {
        return std::nullopt;
    }
    const std::optional<StampFields> read = convertedFields(text, plain);
    if (!read || read->year < kFirstYear) {
        return std::nullopt;
    }
    tm fields{};
    // tm counts years from 1900 and months from 0, so 2024-03 is stored as 124 and 2.
    fields.tm_year = read->year - 1900;
    fields.tm_mon = read->month - 1;
    fields.tm_mday = read->day;
    fields.tm_hour = read->hour;
    fields.tm_min = read->minute;
    fields.tm_sec = read->second;
    if (text.size() == kUtcLength) {
        if (text[kSuffixAt] != kUtcMark) {
            return std::nullopt;
        }
        // This moves UTC to local standard time, and the hour may leave its range: 23 with an
        // offset of 2 becomes 25, which _mktime64 carries into 01:00 of the next day.
        fields.tm_hour += standardOffsetHours;
    } else if (text.size() == kOffsetLength) {
        const wchar_t sign = text[kSuffixAt];
        const auto offsetHours = readField(text, kOffsetHours);
        const auto offsetMinutes = readField(text, kOffsetMinutes);
        if ((sign != L'+' && sign != L'-') || !offsetHours || !offsetMinutes) {
            return std::nullopt;
        }
        const int direction = sign == L'+' ? 1 : -1;
        fields.tm_hour += direction * *offsetHours + standardOffsetHours;
        fields.tm_min += direction * *offsetMinutes;
    }
    // Every stamp is taken as standard time, so that the conversion is the same shift for all of them.
    fields.tm_isdst = 0;
    // Days are checked only against 31, so _mktime64 also carries a day the month lacks:
    // 2024-02-31 becomes March 2.
    const __time64_t point = _mktime64(&fields);
    if (point == -1) {
        return std::nullopt;
    }
    return point;
}

} // namespace

StampReading readStamp(const wchar_t* stamp, int standardOffsetHours)
{
    return readStamp(stamp ? std::wstring_view(stamp) : std::wstring_view(), standardOffsetHours);
}

StampReading readStamp(std::wstring_view text, int standardOffsetHours)
{
    text = text.substr(0, text.find(L'\0'));
    StampReading reading;
    reading.fields = plainFields(text);
    reading.point = pointOf(text, reading.fields, standardOffsetHours);
    return reading;
}

std::optional<__time64_t> timestampPoint(const wchar_t* stamp, int standardOffsetHours)
{
    return readStamp(stamp, standardOffsetHours).point;
}

int comparePoints(const std::optional<__time64_t>& a, const std::optional<__time64_t>& b)
{
    if (!a || !b || *a == *b) {
        return 0;
    }
    return *a < *b ? -1 : 1;
}

int compareTimestamps(const wchar_t* a, const wchar_t* b)
{
    const std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
    const int offset = zone ? standardOffsetHours(*zone) : 0;
    return comparePoints(timestampPoint(a, offset), timestampPoint(b, offset));
}

} // namespace tessel
