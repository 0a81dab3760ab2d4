// Whole files read and written as bytes, a failed write leaving the old file as it was.
#include "document/FileBytes.h"

#include "console/Failures.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwctype>
#include <iterator>

namespace demo {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    void close()
    {
        if (valid()) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }

private:
    HANDLE handle_;
};

HRESULT lastError()
{
    return HRESULT_FROM_WIN32(GetLastError());
}

// The temporary file of a save: in the target's folder, so that the final move
// stays on one volume and is one step, under a short name fixed for the target,
// so that it is within every length limit the target is within and a save that
// was cut off (the process killed) leaves at most one, which the next save of
// the target takes over.
std::wstring temporaryPathFor(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t nameStart =
        slash == std::wstring::npos ? (path.size() > 1 && path[1] == L':' ? 2 : 0) : slash + 1;
    // FNV-1a over the name, letter case folded as the file system folds it.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t at = nameStart; at < path.size(); ++at) {
        hash = (hash ^ static_cast<std::uint64_t>(std::towupper(path[at]))) * 1099511628211ull;
    }
    wchar_t digits[17];
    std::swprintf(digits, std::size(digits), L"%016llx", static_cast<unsigned long long>(hash));
    return path.substr(0, nameStart) + L"~tessel-" + digits + L".saving";
}

// The temporary file of a save, removed unless it has taken the target's place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::wstring path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!placed_) {
            DeleteFileW(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::wstring& path() const { return path_; }
    void placed() { placed_ = true; }

private:
    std::wstring path_;
    bool placed_ = false;
};

} // namespace

std::string readFileBytes(const std::wstring& path)
{
    const std::wstring call = L"reading " + path;
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        throw ComFailure(call, lastError());
    }
    std::string bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    std::string buffer(1u << 16, '\0');
    DWORD read = 0;
    while (true) {
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            throw ComFailure(call, lastError());
        }
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer.data(), read);
    }
}

void replaceFile(const std::wstring& path, std::string_view bytes)
{
    const std::wstring call = L"writing " + path;
    TemporaryFile temporary(temporaryPathFor(path));
    FileHandle file(CreateFileW(temporary.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        throw ComFailure(call + L" (creating its temporary file " + temporary.path() + L")", lastError());
    }
    // In pieces a DWORD can count, for documents beyond 4 GB as well.
    constexpr std::size_t kLargestWrite = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += kLargestWrite) {
        const auto piece = static_cast<DWORD>(std::min(kLargestWrite, bytes.size() - at));
        DWORD written = 0;
        if (!WriteFile(file.get(), bytes.data() + at, piece, &written, nullptr) || written != piece) {
            const HRESULT failure = lastError();
            file.close();
            throw ComFailure(call + L" (writing its temporary file " + temporary.path() + L")", failure);
        }
    }
    if (!FlushFileBuffers(file.get())) {
        const HRESULT failure = lastError();
        file.close();
        throw ComFailure(call + L" (writing its temporary file " + temporary.path() + L")", failure);
    }
    file.close();
    if (!MoveFileExW(temporary.path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw ComFailure(call + L" (putting the complete file in its place)", lastError());
    }
    temporary.placed();
}

} // namespace demo
