// Where the demo writes: a console gets the text as it is, a file or a pipe
// gets UTF-8 with Windows line ends.
#pragma once

#include <windows.h>

#include <string_view>

namespace demo {

class Output {
public:
    // One of STD_OUTPUT_HANDLE and STD_ERROR_HANDLE.
    explicit Output(DWORD standardHandle);
    // Writes nowhere: for a document loaded only to see whether it can be.
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::wstring_view text);
    void line(std::wstring_view text = {});

private:
    HANDLE handle_ = nullptr;
    bool console_ = false;
};

} // namespace demo
