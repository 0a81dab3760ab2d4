#include "metadata/LocaleFormat.h"

#include "com/HResult.h"

#include <utility>

namespace tessel {

namespace {

// Room for the texts of every common format.
constexpr int kFormatRoom = 80;

// format(buffer, length) answers as the system's formatting calls do: with a null buffer the
// length needed, otherwise the count written; both count the terminator. The text is made in a
// buffer on the stack first; only a longer one asks for its length.
template <class Format>
HRESULT formatInBuffer(Format&& format, std::wstring& text)
{
    wchar_t room[kFormatRoom];
    const int made = format(room, kFormatRoom);
    if (made > 0) {
        text.assign(room, static_cast<std::size_t>(made - 1));
        return S_OK;
    }
    TESSEL_RETURN_HR_IF(E_FAIL, GetLastError() != ERROR_INSUFFICIENT_BUFFER);
    const int length = format(nullptr, 0);
    TESSEL_RETURN_HR_IF(E_FAIL, length <= 0);
    std::wstring buffer(static_cast<std::size_t>(length), L'\0');
    const int written = format(buffer.data(), length);
    TESSEL_RETURN_HR_IF(E_FAIL, written <= 0);
    buffer.resize(static_cast<std::size_t>(written - 1));
    text = std::move(buffer);
    return S_OK;
}

} // namespace

HRESULT formatTime(LCID locale, DWORD flags, const SYSTEMTIME& moment, std::wstring& text)
{
    return formatInBuffer(
        [&](wchar_t* buffer, int length) { return GetTimeFormatW(locale, flags, &moment, nullptr, buffer, length); },
        text);
}

HRESULT formatDate(LCID locale, DWORD flags, const SYSTEMTIME& moment, std::wstring& text)
{
    return formatInBuffer(
        [&](wchar_t* buffer, int length) { return GetDateFormatW(locale, flags, &moment, nullptr, buffer, length); },
        text);
}

} // namespace tessel
