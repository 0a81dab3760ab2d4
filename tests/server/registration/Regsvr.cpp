/*
 * Finds Tessel.dll in the running program's folder and has regsvr32 register or unregister it in a
 * child process, waiting for its exit code.
 */
#include "Regsvr.h"

#include "com/Scoped.h"

namespace tessel::test {

std::wstring tesselPath()
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, fileName, MAX_PATH);
    const std::wstring program(fileName, length);
    // C:\t\app.exe gives C:\t\Tessel.dll; the + 1 keeps the backslash.
    return program.substr(0, program.find_last_of(L'\\') + 1) + L"Tessel.dll";
}

DWORD runRegsvr32(bool unregister)
{
    // A writable string, because CreateProcessW may modify the command line it is given.
    std::wstring command =
        std::wstring(L"regsvr32.exe /s ") + (unregister ? L"/u " : L"") + L"\"" + tesselPath() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created)) {
        return GetLastError();
    }
    const ScopedHandle process(created.hProcess);
    const ScopedHandle thread(created.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    return exitCode;
}

} // namespace tessel::test
