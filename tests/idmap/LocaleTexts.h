// Short dates in the user's form, which the system chooses (Wine and Windows differ in padding).
#pragma once

#include <windows.h>

#include <string>

namespace tessel::test {

inline SYSTEMTIME calendarDay(WORD year, WORD month, WORD day)
{
    return SYSTEMTIME{year, month, 0, day, 0, 0, 0, 0};
}

inline std::wstring userShortDate(const SYSTEMTIME& date)
{
    wchar_t text[80];
    const int written = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, 80);
    return written > 0 ? text : L"";
}

} // namespace tessel::test
