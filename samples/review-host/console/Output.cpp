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

// A line of up to a few hundred characters is put together and converted on the
// stack: a report of a hundred thousand lines would otherwise make and drop two
// blocks of the heap a line, of every size its lines have, and later requests
// of the heap would search through what they leave.
constexpr std::size_t kLineOnStack = 512;
// The UTF-8 form of that many UTF-16 code units takes at most three bytes each.
constexpr int kBytesOnStack = 3 * static_cast<int>(kLineOnStack);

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
    if (text.size() <= kLineOnStack) {
        char bytes[kBytesOnStack];
        const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes,
                                               kBytesOnStack, nullptr, nullptr);
        WriteFile(handle_, bytes, static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    const std::string bytes = toUtf8(text);
    WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Output::line(std::wstring_view text)
{
    const std::wstring_view end = console_ ? L"\n" : L"\r\n";
    if (text.size() + end.size() <= kLineOnStack) {
        wchar_t whole[kLineOnStack];
        text.copy(whole, text.size());
        end.copy(whole + text.size(), end.size());
        write(std::wstring_view(whole, text.size() + end.size()));
        return;
    }
    std::wstring whole(text);
    whole += end;
    write(whole);
}

} // namespace demo
