/*
 * Holds a script as a list of lines and hands them out one at a time. fromFile reads the whole
 * file, drops a byte order mark, decodes the rest as UTF-8 and passes it to the constructor, which
 * splits it. next then moves position_ forward until the lines run out.
 */
#include "ScriptText.h"

#include "DemoConstants.h"
#include "Failures.h"
#include "Text.h"

#include <string_view>

namespace demo {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so that is the value
        // that must not be closed.
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

HRESULT lastError()
{
    return HRESULT_FROM_WIN32(GetLastError());
}

} // namespace

ScriptText::ScriptText(std::wstring_view text) : lines_(splitLines(text)) {}

ScriptText ScriptText::fromFile(const std::wstring& path)
{
    const std::wstring call = L"reading " + path;
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        throw ComFailure(call, lastError());
    }
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (true) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
            throw ComFailure(call, lastError());
        }
        // A successful read of zero bytes marks the end of the file. Decoding waits until then, so
        // a character split between two buffers is still whole.
        if (read == 0) {
            break;
        }
        bytes.append(buffer, read);
    }
    std::string_view content = bytes;
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    return ScriptText(fromUtf8(content));
}

std::optional<std::wstring> ScriptText::next()
{
    if (position_ == lines_.size()) {
        return std::nullopt;
    }
    return lines_[position_++];
}

} // namespace demo
