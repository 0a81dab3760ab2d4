#include "metadata/TimeStamp.h"

#include "metadata/MetaDataConstants.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <cstddef>

namespace tessel {

namespace {

// A file time counts 100-nanosecond ticks from 1 January 1601 UTC.
constexpr unsigned long long kTicksPerSecond = 10'000'000;
constexpr unsigned long long kTicksFrom1601To1970 = 116'444'736'000'000'000;

// Appends value in decimal, padded with zeros to width digits; value is not negative.
wchar_t* writeDigits(wchar_t* at, int value, int width)
{
    wchar_t digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (; width > count; --width) {
        *at++ = L'0';
    }
    while (count > 0) {
        *at++ = digits[--count];
    }
    return at;
}

// The stored form of the fields, as kTimeStampFormat gives it, written without the C library's
// formatting, which costs more than the rest of a stamp; the length written, before the
// terminator.
std::size_t writeStoredForm(wchar_t* text, const tm& fields)
{
    wchar_t* at = writeDigits(text, fields.tm_year + 1900, 4);
    *at++ = L'-';
    at = writeDigits(at, fields.tm_mon + 1, 2);
    *at++ = L'-';
    at = writeDigits(at, fields.tm_mday, 2);
    *at++ = L'T';
    at = writeDigits(at, fields.tm_hour, 2);
    *at++ = L':';
    at = writeDigits(at, fields.tm_min, 2);
    *at++ = L':';
    at = writeDigits(at, fields.tm_sec, 2);
    for (const wchar_t* milliseconds = L".000"; *milliseconds; ++milliseconds) {
        *at++ = *milliseconds;
    }
    *at = L'\0';
    return static_cast<std::size_t>(at - text);
}

} // namespace

HRESULT makeTimeStamp(BSTR* stamp) noexcept
{
    // The system clock as a file time is far cheaper to read than the C library's calendar
    // time, and gives the same whole seconds.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return makeTimeStampAt(static_cast<__time64_t>((ticks - kTicksFrom1601To1970) / kTicksPerSecond), stamp);
}

HRESULT makeTimeStampAt(__time64_t seconds, BSTR* stamp) noexcept
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, stamp);
    tm fields{};
    TESSEL_RETURN_HR_IF(E_FAIL, _gmtime64_s(&fields, &seconds) != 0);
    wchar_t text[metadata::kTimeStampBufferLength];
    const std::size_t length = writeStoredForm(text, fields);
    return comBoundary([&] {
        *stamp = ScopedBstr(text, static_cast<UINT>(length)).release();
        return S_OK;
    });
}

} // namespace tessel
