#include "metadata/ClockTexts.h"

#include "metadata/LocaleFormat.h"
#include "metadata/MetadataConstants.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <new>
#include <utility>

namespace tessel {

namespace {

void store(const std::wstring& text, BSTR* out)
{
    *out = ScopedBstr(text.c_str(), static_cast<UINT>(text.size())).release();
}

} // namespace

HRESULT formatClockTexts(const SYSTEMTIME& utc, const TIME_ZONE_INFORMATION& zone, ClockTextParts& parts)
{
    SYSTEMTIME local;
    TESSEL_RETURN_HR_IF(E_FAIL, !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
    ClockTextParts made;
    TESSEL_RETURN_IF_FAILED(formatTime(LOCALE_USER_DEFAULT, 0, local, made.localTime));
    TESSEL_RETURN_IF_FAILED(formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, local, made.localDate));
    TESSEL_RETURN_IF_FAILED(formatTime(LOCALE_NEUTRAL, kUtcTimeFlags, utc, made.utcText));
    made.utcText += metadata::kUtcSuffix;
    if (utc.wDay != local.wDay) {
        std::wstring utcDate;
        TESSEL_RETURN_IF_FAILED(formatDate(LOCALE_USER_DEFAULT, DATE_SHORTDATE, utc, utcDate));
        made.utcText = utcDate + metadata::kClockSeparator + made.utcText;
    }
    parts = std::move(made);
    return S_OK;
}

HRESULT clockTextsAt(const SYSTEMTIME& utc, BSTR* localDate, BSTR* localTime, BSTR* utcText) noexcept
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, localDate);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, localTime);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, utcText);
    TIME_ZONE_INFORMATION zone;
    TESSEL_RETURN_HR_IF(E_FAIL, GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID);
    // Running out of memory is told as such: a caller that must not write a header without its
    // time tells it from a moment that has no texts.
    try {
        ClockTextParts parts;
        TESSEL_RETURN_IF_FAILED(formatClockTexts(utc, zone, parts));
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
    GetSystemTime(&now);
    return clockTextsAt(now, localDate, localTime, utcText);
}

} // namespace tessel
