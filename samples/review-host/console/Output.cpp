// Where the demo writes: the console as it is, a file or pipe as UTF-8 with CR LF.
#include "console/Output.h"

#include "console/Text.h"

#include <string>

namespace demo {

Output::Output(DWORD standardHandle) : handle_(GetStdHandle(standardHandle))
{
    DWORD mode = 0;
    console_ = GetConsoleMode(handle_, &mode) != 0;
}

void Output::write(std::wstring_view text)
{
    if (text.empty() || !handle_ || handle_ == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    if (console_) {
        WriteConsoleW(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    const std::string bytes = toUtf8(text);
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Output::line(std::wstring_view text)
{
    std::wstring whole(text);
    whole += console_ ? L"\n" : L"\r\n";
    write(whole);
}

} // namespace demo
