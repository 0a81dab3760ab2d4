// The clock texts of a moment, as the history's status headers and the map report show them: the
// local date and the local time in the user's formats and, in parentheses, the UTC time in
// 24-hour form followed by " GMT", preceded by the UTC date and two spaces when the two clocks
// show different days of the month; for example "1/16/2010  1:30:00 AM  (1/15/2010  23:30:00 GMT)".
// The local clock follows the current time zone, read once and read again as it may change.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// The UTC time does not follow the user's 12-hour habits: it is always shown on a 24-hour clock.
inline constexpr DWORD kUtcTimeFlags = TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER;

namespace clock {

// Follows the UTC time.
inline constexpr wchar_t kUtcSuffix[] = L" GMT";
// Stands between a date and a time, and between the local time and the UTC text.
inline constexpr wchar_t kSeparator[] = L"  ";
inline constexpr wchar_t kUtcOpen[] = L"(";
inline constexpr wchar_t kUtcClose[] = L")";

} // namespace clock

// The zone rules that clock texts follow. They are read once and read again at the first use a
// pause after the last read, so that a change of the zone or of its rules is followed from then
// on, and whenever the year changes, since rules can differ from year to year. Asking the system
// whether the zone changed costs more than reading it again, so the pause alone paces the reads.
// Safe to use from any thread.
class ZoneWatch {
public:
    // Where the rules come from.
    class Source {
    public:
        // The current rules; nothing when the system cannot give them.
        virtual std::optional<TIME_ZONE_INFORMATION> read() = 0;
        // A clock in milliseconds that paces the reads.
        virtual ULONGLONG milliseconds() = 0;

    protected:
        ~Source() = default;
    };

    // The pause after which the rules are read again.
    static constexpr ULONGLONG kPauseMilliseconds = 1000;

    explicit ZoneWatch(Source& source) : source_(source) {}
    ZoneWatch(const ZoneWatch&) = delete;
    ZoneWatch& operator=(const ZoneWatch&) = delete;

    // The rules for a moment of the given year.
    std::optional<TIME_ZONE_INFORMATION> zoneFor(WORD year);

private:
    Source& source_;
    SRWLOCK lock_ = SRWLOCK_INIT;
    bool read_ = false;
    ULONGLONG readAt_ = 0;
    WORD readInYear_ = 0;
    std::optional<TIME_ZONE_INFORMATION> zone_;
};

// The current time zone's rules, daylight saving included, as the module's watch over the
// system's zone gives them; nothing when the system cannot give them.
std::optional<TIME_ZONE_INFORMATION> clockZone();

// The zone's standard offset from UTC in whole hours, positive east.
int standardOffsetHours(const TIME_ZONE_INFORMATION& zone);

struct ClockTextParts {
    std::wstring localDate;
    std::wstring localTime;
    std::wstring utcText;
};

// The clock texts of a UTC moment, its local clock following the zone's rules. E_FAIL when the
// moment cannot be converted or any formatting gives no text, and parts is left as it was;
// throws std::bad_alloc.
HRESULT formatClockTexts(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone, ClockTextParts& parts);

// Appends the three texts as one: "local date  local time  (UTC text)". Throws std::bad_alloc.
void appendClockText(std::wstring& text, std::wstring_view localDate, std::wstring_view localTime,
                     std::wstring_view utcText);

// The clock texts of a UTC moment under the current time zone, stored in order as three new
// BSTRs that the caller frees; what the variables held before is not freed. E_POINTER for any
// null pointer; E_OUTOFMEMORY when a text cannot be allocated; every other failure is E_FAIL.
// After a failure the texts already stored stay with the caller.
HRESULT clockTextsAt(const SYSTEMTIME& utc, BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept;
// The clock texts of the current moment, as clockTextsAt.
HRESULT clockTexts(BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept;

// The calendar fields of a stored time stamp's leading YYYY-MM-DDThh:mm:ss as written there.
struct StampFields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

// The clock texts of many stamps, as one report shows them: a date text is made once for each
// day shown (again when the day left the table of recent days), and a time text once for each
// time of day on each clock, so a report made after a change of the user's formats shows the new
// ones. The local clock of a day whose offset stays the same is the UTC clock moved by it.
class StampDisplay {
public:
    explicit StampDisplay(const TIME_ZONE_INFORMATION& zone) : zone_(zone) {}

    // Appends the clock text of a stamp to text: from its fields when they were read, else from
    // the text by the formatted scan of the stored form. Nothing is appended when the stamp gives
    // no time from 1970 on or the system cannot convert or format it. Throws std::bad_alloc.
    void append(const wchar_t* stamp, const std::optional<StampFields>& fields, std::wstring& text);

private:
    // Recent days in tables of this many slots, by day number: a report in order meets few days
    // at a time.
    static constexpr std::size_t kDaySlots = 1024;
    static std::size_t slotOf(long long day) { return static_cast<std::size_t>(day) & (kDaySlots - 1); }

    bool appendShown(const StampFields& fields, std::wstring& text);
    const std::optional<LONGLONG>& offsetOn(long long day, const SYSTEMTIME& utc);
    const std::wstring* dateOf(long long day, const SYSTEMTIME& moment);
    const std::wstring* timeOf(std::vector<std::uint32_t>& times, const SYSTEMTIME& moment, LCID locale, DWORD flags);
    // The text made at this place (one past its position), or null for place 0.
    const std::wstring* textAt(std::uint32_t place) const;
    // A new text that format(text) makes as formatTime does, given its place; 0 when the system
    // gives none.
    template <class Format>
    std::uint32_t made(Format&& format);

    TIME_ZONE_INFORMATION zone_;
    // Every text made, once each; a deque, so that the texts of a stamp stay where they are while
    // the next one is made.
    std::deque<std::wstring> texts_;
    // The offset of the local clock from UTC in file time units on a UTC day through which it
    // stays the same; nothing on a day in which it changes.
    struct OffsetSlot {
        long long day = std::numeric_limits<long long>::min();
        std::optional<LONGLONG> offset;
    };
    std::array<OffsetSlot, kDaySlots> offsets_{};
    // The short date of a day.
    struct DateSlot {
        long long day = std::numeric_limits<long long>::min();
        std::uint32_t text = 0;
    };
    std::array<DateSlot, kDaySlots> dates_{};
    // The time of day on the local clock and on the UTC clock, by the second of the day; made
    // at the first stamp shown.
    std::vector<std::uint32_t> localTimes_;
    std::vector<std::uint32_t> utcTimes_;
};

// The clock text of a stored stamp under the zone's rules, daylight saving included; empty when
// the stamp gives no time from 1970 on or the system cannot convert or format it. Throws
// std::bad_alloc.
std::wstring displayTimestamp(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone);

} // namespace tessel
