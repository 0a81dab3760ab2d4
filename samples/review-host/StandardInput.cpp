/*
 * Reads command lines from standard input, whether typed at a console or sent through a pipe or
 * file. The constructor finds out which it is, and next then uses nextTyped or nextPiped. Each
 * keeps text read beyond the current line in a pending buffer for later calls. Once ended_ is set,
 * next gives nothing more.
 */
#include "StandardInput.h"

#include "DemoConstants.h"
#include "Text.h"

namespace demo {

namespace {

void dropLineEnd(std::wstring& line)
{
    while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) {
        line.pop_back();
    }
}

} // namespace

StandardInput::StandardInput(Output& out) : out_(out), handle_(GetStdHandle(STD_INPUT_HANDLE))
{
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, so its failure means a pipe, a file or no
    // input at all.
    console_ = GetConsoleMode(handle_, &mode) != 0;
}

std::optional<std::wstring> StandardInput::next()
{
    if (ended_) {
        return std::nullopt;
    }
    return console_ ? nextTyped() : nextPiped();
}

// A console may hand over several lines at once, as when lines are pasted.
std::optional<std::wstring> StandardInput::nextTyped()
{
    // Lines already waiting get no prompt. Pasting "a", "b" and a final line break prints one
    // prompt, then returns "a" and, on the next call, "b".
    if (typedPending_.find(L'\n') == std::wstring::npos) {
        out_.write(kPrompt);
    }
    while (true) {
        const std::size_t end = typedPending_.find(L'\n');
        if (end != std::wstring::npos) {
            std::wstring line = typedPending_.substr(0, end);
            typedPending_.erase(0, end + 1);
            dropLineEnd(line);
            return line;
        }
        wchar_t buffer[256];
        DWORD read = 0;
        if (!ReadConsoleW(handle_, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr) || read == 0) {
            // A last line without a line break is still returned once; ended_ makes the call after
            // it answer with nothing.
            ended_ = true;
            out_.line();
            if (typedPending_.empty()) {
                return std::nullopt;
            }
            std::wstring line = std::move(typedPending_);
            typedPending_.clear();
            dropLineEnd(line);
            return line;
        }
        typedPending_.append(buffer, read);
    }
}

std::optional<std::wstring> StandardInput::nextPiped()
{
    while (true) {
        // The search runs on raw bytes, which is sound because an LF byte never occurs inside a
        // longer UTF-8 character. Decoding only whole lines keeps a character split between two
        // reads intact.
        const std::size_t end = pipedPending_.find('\n');
        if (end != std::string::npos) {
            std::wstring line = fromUtf8(std::string_view(pipedPending_).substr(0, end));
            pipedPending_.erase(0, end + 1);
            dropLineEnd(line);
            return line;
        }
        char buffer[4096];
        DWORD read = 0;
        if (!handle_ || handle_ == INVALID_HANDLE_VALUE || !ReadFile(handle_, buffer, sizeof buffer, &read, nullptr) ||
            read == 0) {
            ended_ = true;
            if (pipedPending_.empty()) {
                return std::nullopt;
            }
            std::wstring line = fromUtf8(pipedPending_);
            pipedPending_.clear();
            dropLineEnd(line);
            return line;
        }
        pipedPending_.append(buffer, read);
        // A byte order mark counts only at the start of the input, so later reads are not searched
        // for one.
        if (!started_) {
            started_ = true;
            if (pipedPending_.starts_with(kByteOrderMark)) {
                pipedPending_.erase(0, kByteOrderMark.size());
            }
        }
    }
}

} // namespace demo
