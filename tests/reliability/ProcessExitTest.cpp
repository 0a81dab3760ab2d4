// Processes that end while the module holds live factories, id maps, metadata objects, deletion
// records and the loaded toolkit, half of them with a second thread inside a module call at the
// moment of exit. Each run is a process of its own (this program, running one of the DISABLED_
// cases below, which never return); each must end with its own exit code, and none may hang.
#include "ChildRun.h"
#include "ReliabilityHost.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace tessel::test {
namespace {

constexpr UINT kExitCode = 73;
constexpr DWORD kRunLimitMilliseconds = 10000;
constexpr int kRunsPerCase = 100;

struct ExitFigures {
    int runs = 0;
    int hangs = 0;
    int otherExitCodes = 0;
    DWORD longestMilliseconds = 0;
};

void runCase(const std::wstring& testCase, int runs, ExitFigures& figures)
{
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runThisProgramCase(testCase, kRunLimitMilliseconds);
        if (child.outcome == ChildRun::Outcome::NotStarted) {
            ++figures.otherExitCodes;
            continue;
        }
        ++figures.runs;
        if (child.outcome == ChildRun::Outcome::Hung) {
            ++figures.hangs;
        }
        figures.longestMilliseconds = std::max(figures.longestMilliseconds, child.milliseconds);
        if (child.exitCode != kExitCode) {
            ++figures.otherExitCodes;
        }
    }
}

TEST(ProcessExit, TwoHundredProcessesEndWithTheirExitCodeAndNoneHangs)
{
    ExitFigures figures;
    runCase(L"DISABLED_ExitRun.WithLiveObjects", kRunsPerCase, figures);
    runCase(L"DISABLED_ExitRun.WithASecondThreadInsideTheModule", kRunsPerCase, figures);
    std::printf("[ figures  ] %d processes exited, %d hangs, %d with another exit code, longest %lu ms\n", figures.runs,
                figures.hangs, figures.otherExitCodes, static_cast<unsigned long>(figures.longestMilliseconds));
    EXPECT_EQ(2 * kRunsPerCase, figures.runs);
    EXPECT_EQ(0, figures.hangs);
    EXPECT_EQ(0, figures.otherExitCodes);
}

// A host with markups, a report read, a deletion whose record waits for its undo; none of it is
// released before the process ends.
ReliabilityHost* liveHost()
{
    auto* host = new ReliabilityHost;
    ReliabilityHost::Markup door = host->create(L"Door");
    ReliabilityHost::Markup duct = host->create(L"Duct");
    host->report();
    VARIANT delta;
    VariantInit(&delta);
    host->remove(duct, delta);
    door.metaData->put_Status(ScopedBstr(L"For Review").get());
    door.metaData.Detach();
    return host;
}

TEST(DISABLED_ExitRun, WithLiveObjects)
{
    liveHost();
    ExitProcess(kExitCode);
}

// The second thread keeps its own host busy: creations, status writes and reports, each taking
// the module's locks and calling into the toolkit.
DWORD WINAPI keepBusy(void* context)
{
    auto& inside = *static_cast<std::atomic<bool>*>(context);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    ReliabilityHost* host = liveHost();
    inside = true;
    for (;;) {
        ReliabilityHost::Markup markup = host->create(L"Busy");
        if (markup.metaData) {
            markup.metaData->put_Status(ScopedBstr(L"Done").get());
        }
        host->report();
    }
}

TEST(DISABLED_ExitRun, WithASecondThreadInsideTheModule)
{
    liveHost();
    std::atomic<bool> inside{false};
    CreateThread(nullptr, 0, &keepBusy, &inside, 0, nullptr);
    while (!inside) {
        Sleep(1);
    }
    Sleep(GetCurrentProcessId() % 7);
    ExitProcess(kExitCode);
}

} // namespace
} // namespace tessel::test
