#include "metadata/TimeStamp.h"

#include "metadata/MetaDataConstants.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <cwchar>
#include <iterator>

namespace tessel {

namespace {

// A file time counts 100-nanosecond ticks from 1 January 1601 UTC.
constexpr unsigned long long kTicksPerSecond = 10'000'000;
constexpr unsigned long long kTicksFrom1601To1970 = 116'444'736'000'000'000;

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
    std::swprintf(text, std::size(text), metadata::kTimeStampFormat, fields.tm_year + 1900, fields.tm_mon + 1,
                  fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return comBoundary([&] {
        *stamp = ScopedBstr(text).release();
        return S_OK;
    });
}

} // namespace tessel
