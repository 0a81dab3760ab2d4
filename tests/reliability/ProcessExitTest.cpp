// Processes that end while the module holds live factories, id maps, metadata objects, deletion
// records and the loaded toolkit, with threads inside module calls at the moment of exit (one, or
// eight in both kinds of apartment, ending by ExitProcess or by the C run time's exit). Each run
// is a process of its own (this program, running one of the DISABLED_ cases below, which never
// return); each must end with its own exit code, and none may hang. TESSEL_CHILD_RUNS=400 makes
// each case run 400 times, for the figures.
#include "ChildRun.h"
#include "ReliabilityHost.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessel::test {
namespace {

constexpr UINT kExitCode = 73;
constexpr DWORD kRunLimitMilliseconds = 10000;
constexpr int kRunsPerCase = 100;
// Eight busy threads make a run slower; the figures come from TESSEL_CHILD_RUNS.
constexpr int kEightThreadRunsPerCase = 40;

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

void expectEveryRunEnds(const wchar_t* testCase, int suiteRuns = kRunsPerCase)
{
    const int runs = childRuns(suiteRuns);
    ExitFigures figures;
    runCase(testCase, runs, figures);
    std::printf("[ figures  ] %ls: %d processes exited, %d hangs, %d with another exit code, longest %lu ms\n",
                testCase, figures.runs, figures.hangs, figures.otherExitCodes,
                static_cast<unsigned long>(figures.longestMilliseconds));
    EXPECT_EQ(runs, figures.runs);
    EXPECT_EQ(0, figures.hangs);
    EXPECT_EQ(0, figures.otherExitCodes);
}

TEST(ProcessExit, WithLiveObjectsEveryProcessEndsWithItsExitCode)
{
    expectEveryRunEnds(L"DISABLED_ExitRun.WithLiveObjects");
}

TEST(ProcessExit, WithASecondThreadInsideTheModuleEveryProcessEndsWithItsExitCode)
{
    expectEveryRunEnds(L"DISABLED_ExitRun.WithASecondThreadInsideTheModule");
}

// Wine ends the other threads of an ending process wherever they are, inside the process heap's
// lock too, and then detaches every library; one whose run time frees memory at its detach (as
// Wine's own zlib1.dll does on x64) then waits for that lock for ever, whatever the module does.
// Windows takes the heap's lock before it ends the threads; the suite's runs do the same, so that
// a hang shows a lock or a call of the module.
TEST(ProcessExit, WithEightThreadsInsideTheModuleEveryProcessEndsWithItsExitCode)
{
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitProcessWithEightThreadsInsideTheModuleAndTheHeapHeld",
                       kEightThreadRunsPerCase);
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitWithEightThreadsInsideTheModuleAndTheHeapHeld", kEightThreadRunsPerCase);
}

// The same processes ended as a host ends them, the heap's lock left alone: the figures, from a
// terminal (TESSEL_CHILD_RUNS=400); without it the case is skipped.
TEST(ProcessExit, FiguresWithEightThreadsInsideTheModuleAsAHostEndsThem)
{
    if (childRuns(0) == 0) {
        GTEST_SKIP() << "for the figures: set TESSEL_CHILD_RUNS";
    }
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitProcessWithEightThreadsInsideTheModule", kEightThreadRunsPerCase);
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitWithEightThreadsInsideTheModule", kEightThreadRunsPerCase);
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
struct BusyThread {
    COINIT apartment = COINIT_APARTMENTTHREADED;
    std::atomic<int>* inside = nullptr;
};

DWORD WINAPI keepBusy(void* context)
{
    const BusyThread& busy = *static_cast<const BusyThread*>(context);
    if (FAILED(CoInitializeEx(nullptr, busy.apartment))) {
        return 1;
    }
    ReliabilityHost* host = liveHost();
    ++*busy.inside;
    for (;;) {
        ReliabilityHost::Markup markup = host->create(L"Busy");
        if (markup.metaData) {
            markup.metaData->put_Status(ScopedBstr(L"Done").get());
        }
        host->report();
    }
}

// Starts `count` busy threads, alternately in single-threaded and multithreaded apartments, and
// returns once each is inside its loop.
void startBusyThreads(int count)
{
    static std::atomic<int> inside{0};
    static BusyThread plans[2] = {{COINIT_APARTMENTTHREADED, &inside}, {COINIT_MULTITHREADED, &inside}};
    for (int thread = 0; thread < count; ++thread) {
        CreateThread(nullptr, 0, &keepBusy, &plans[thread % 2], 0, nullptr);
    }
    while (inside < count) {
        Sleep(1);
    }
    Sleep(GetCurrentProcessId() % 7);
}

TEST(DISABLED_ExitRun, WithASecondThreadInsideTheModule)
{
    liveHost();
    startBusyThreads(1);
    ExitProcess(kExitCode);
}

TEST(DISABLED_ExitRun, ExitProcessWithEightThreadsInsideTheModule)
{
    liveHost();
    startBusyThreads(8);
    ExitProcess(kExitCode);
}

TEST(DISABLED_ExitRun, ExitWithEightThreadsInsideTheModule)
{
    liveHost();
    startBusyThreads(8);
    std::exit(kExitCode);
}

TEST(DISABLED_ExitRun, ExitProcessWithEightThreadsInsideTheModuleAndTheHeapHeld)
{
    liveHost();
    startBusyThreads(8);
    HeapLock(GetProcessHeap());
    ExitProcess(kExitCode);
}

TEST(DISABLED_ExitRun, ExitWithEightThreadsInsideTheModuleAndTheHeapHeld)
{
    liveHost();
    startBusyThreads(8);
    HeapLock(GetProcessHeap());
    std::exit(kExitCode);
}

} // namespace
} // namespace tessel::test
