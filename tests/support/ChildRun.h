// One run of a case of the running test program in a process of its own: for tests whose
// subject is how a process starts or ends (its exit code, a hang at first use or at exit).
#pragma once

#include <windows.h>

#include <string>

namespace tessel::test {

struct ChildRun {
    enum class Outcome { NotStarted, Ended, Hung };
    Outcome outcome = Outcome::NotStarted;
    // CreateProcessW's error when the run could not be started.
    DWORD startError = 0;
    // The process's exit code; 99 for a run that was ended because it hung.
    DWORD exitCode = 0;
    DWORD milliseconds = 0;
};

// Runs `testCase` (a gtest filter, DISABLED_ cases included) of this program once, and ends it
// if it takes longer than limitMilliseconds. A start that Wine refuses with ERROR_INTERNAL_ERROR
// (1359), as it now and then does on a loaded machine before the program runs at all, is tried
// again, a few times, and each such refusal is printed; only a program that never starts is
// NotStarted.
ChildRun runThisProgramCase(const std::wstring& testCase, DWORD limitMilliseconds);

// How many runs a case of many child processes makes: `suiteRuns` in the suite, or the number
// that the environment variable TESSEL_CHILD_RUNS gives, for a long measurement from a terminal.
int childRuns(int suiteRuns);

} // namespace tessel::test
