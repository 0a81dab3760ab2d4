/*
 * Starts the demo executable as a child process whose standard streams are temporary files, waits
 * for it, and returns its exit code and text. The input is written to a file first; the child then
 * runs on inherited handles, and once those are closed the output file is read and deleted.
 * Problems are reported as gtest failures, so a caller may still receive a result that holds no
 * output.
 */
#include "DemoRun.h"

#include <gtest/gtest.h>

namespace demotest {

using hostcom::fromUtf8;

namespace {

// Long enough for a cold Wine; the CTest time limit is the final guard.
constexpr DWORD kRunLimitMilliseconds = 90000;

// Owns one Win32 handle and closes it once, hence no copying. Null and INVALID_HANDLE_VALUE both
// count as no handle.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// GetTempFileNameW with 0 also creates the empty file, which reserves the name; whoever calls this
// has to delete it.
std::wstring temporaryPath()
{
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"dmo", 0, path);
    return path;
}

// An inheritable handle of the file, for a child's standard stream.
HANDLE openInherited(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Quotes keep spaces inside one argument: --open and a b become "--open" "a b". Arguments go in as
// they stand, without escaping.
std::wstring commandLine(const std::wstring& program, const std::vector<std::wstring>& arguments)
{
    std::wstring line = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L" \"" + argument + L"\"";
    }
    return line;
}

} // namespace

std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring file(path, length);
    // The + 1 keeps the trailing backslash, so callers append a bare file name. Without any
    // backslash, npos + 1 wraps to 0 and the result is empty.
    return file.substr(0, file.find_last_of(L'\\') + 1);
}

std::string readBytes(const std::wstring& path)
{
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop; an invalid
    // handle skips it altogether.
    while (file.valid() && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        bytes.append(buffer, read);
    }
    return bytes;
}

std::wstring readTextFile(const std::wstring& path)
{
    std::wstring text = fromUtf8(readBytes(path));
    std::erase(text, L'\r');
    return text;
}

TemporaryFile::TemporaryFile(const std::string& content) : path_(temporaryPath())
{
    const Handle file(
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    EXPECT_TRUE(file.valid() &&
                WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr))
        << "the temporary file cannot be written";
}

TemporaryFile::~TemporaryFile()
{
    DeleteFileW(path_.c_str());
}

DemoRun runDemo(const std::vector<std::wstring>& arguments, const std::string& standardInput)
{
    const TemporaryFile input(standardInput);
    const std::wstring outputPath = temporaryPath();
    // All bits set stands for no exit code yet; the early returns below hand it back unchanged.
    DemoRun run{~DWORD{0}, {}};
    {
        // The inner scope closes these handles before either file is deleted: they do not share
        // delete access, so DeleteFileW would fail while one is open.
        const Handle in(openInherited(input.path(), GENERIC_READ, OPEN_EXISTING));
        const Handle out(openInherited(outputPath, GENERIC_WRITE, CREATE_ALWAYS));
        if (!in.valid() || !out.valid()) {
            ADD_FAILURE() << "the child's standard streams cannot be opened";
            return run;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        // One handle for both streams means one shared file position, so neither overwrites the
        // other.
        startup.hStdError = out.get();
        PROCESS_INFORMATION process{};
        // Not const, because CreateProcessW may write into the command line buffer.
        std::wstring line = commandLine(programFolder() + L"tessel-demo.exe", arguments);
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                            &process)) {
            ADD_FAILURE() << "tessel-demo.exe cannot be started: error " << GetLastError();
            return run;
        }
        const Handle processHandle(process.hProcess);
        const Handle threadHandle(process.hThread);
        if (WaitForSingleObject(process.hProcess, kRunLimitMilliseconds) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 1);
            ADD_FAILURE() << "tessel-demo.exe did not end";
        }
        GetExitCodeProcess(process.hProcess, &run.exitCode);
    }
    run.output = readTextFile(outputPath);
    DeleteFileW(outputPath.c_str());
    return run;
}

} // namespace demotest
