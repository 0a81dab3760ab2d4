// Dates and times of day in a locale's formats, as the system's national language support
// makes them: in a buffer on the stack, and a text too long for it in a buffer of the length
// that the system then asks for.
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// The time of day of a moment under the locale's time format and the given flags. E_FAIL when
// the system gives no text, and text is left as it was; throws std::bad_alloc.
HRESULT formatTime(LCID locale, DWORD flags, const SYSTEMTIME& moment, std::wstring& text);
// The date of a moment under the locale's date format chosen by the flags; failures as formatTime.
HRESULT formatDate(LCID locale, DWORD flags, const SYSTEMTIME& moment, std::wstring& text);

} // namespace tessel
