/*
 * Reads a whole file into a byte string, and replaces a file by writing a temporary one beside it
 * and moving that over the target. A Win32 call that fails here becomes a ComFailure with the path
 * and the last error. Scope objects own the handle and the temporary file, so a throw closes the
 * one and deletes the other.
 */
#include "FileBytes.h"

#include "Failures.h"

#include <windows.h>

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
            // Marks the handle as closed, so that the destructor after an explicit close does not
            // close it twice.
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
    char buffer[4096];
    DWORD read = 0;
    // A successful read of 0 bytes is the end: a file of 5000 bytes typically comes as 4096, 904,
    // then 0. An empty file gives an empty string.
    while (true) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
            throw ComFailure(call, lastError());
        }
        if (read == 0) {
            return bytes;
        }
        bytes.append(buffer, read);
    }
}

void replaceFile(const std::wstring& path, std::string_view bytes)
{
    const std::wstring call = L"writing " + path;
    // Beside the target, so that the final move stays on one volume and is one step.
    TemporaryFile temporary(path + L".saving-" + std::to_wstring(GetCurrentProcessId()));
    // Declared after temporary and so destroyed before it: the handle shares nothing, and
    // DeleteFileW could not remove the file while it is open.
    FileHandle file(CreateFileW(temporary.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        throw ComFailure(call, lastError());
    }
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size() || !FlushFileBuffers(file.get())) {
        // Taken before close, because CloseHandle may change the thread's last error.
        const HRESULT failure = lastError();
        file.close();
        throw ComFailure(call, failure);
    }
    // The move needs the file closed, since the handle was opened without sharing.
    file.close();
    if (!MoveFileExW(temporary.path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw ComFailure(call, lastError());
    }
    temporary.placed();
}

} // namespace demo
