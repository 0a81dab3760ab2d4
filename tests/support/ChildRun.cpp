/*
 * Starts the running test program again as a child process filtered to one case, waits for it
 * within a limit and reports how it ended. Separately, childRuns settles how often a caller
 * repeats such a run.
 */
#include "ChildRun.h"

#include "com/Scoped.h"

#include <cstdio>

namespace tessel::test {

namespace {

constexpr int kStartAttempts = 5;
constexpr DWORD kStartPauseMilliseconds = 200;

} // namespace

ChildRun runThisProgramCase(const std::wstring& testCase, DWORD limitMilliseconds)
{
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring line =
        L"\"" + std::wstring(program) + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + testCase;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ChildRun run;
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            break;
        }
        run.startError = GetLastError();
        // Any other error, or the fifth refusal, returns with the outcome still NotStarted. At
        // most four pauses, 800 ms together, are spent on retries.
        if (run.startError != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) {
            return run;
        }
        std::printf("[ start    ] %ls: attempt %d could not be started (error %lu), trying again\n", testCase.c_str(),
                    attempt, static_cast<unsigned long>(run.startError));
        Sleep(kStartPauseMilliseconds);
    }
    run.startError = 0;
    const ScopedHandle processHandle(process.hProcess);
    const ScopedHandle threadHandle(process.hThread);
    run.outcome = ChildRun::Outcome::Ended;
    const DWORD started = GetTickCount();
    if (WaitForSingleObject(process.hProcess, limitMilliseconds) == WAIT_TIMEOUT) {
        run.outcome = ChildRun::Outcome::Hung;
        TerminateProcess(process.hProcess, 99);
        // TerminateProcess does not wait for the process to end; without this wait the exit code
        // could still read STILL_ACTIVE instead of 99.
        WaitForSingleObject(process.hProcess, limitMilliseconds);
    }
    run.milliseconds = GetTickCount() - started;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    return run;
}

int childRuns(int suiteRuns)
{
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"TESSEL_CHILD_RUNS", text, 16);
    // 0 means unset or empty, and 16 or more is the size that a value too long for the buffer
    // needs. Text that _wtoi reads as 0 falls back to suiteRuns below.
    if (length == 0 || length >= 16) {
        return suiteRuns;
    }
    const int runs = _wtoi(text);
    return runs > 0 ? runs : suiteRuns;
}

} // namespace tessel::test
