// Processes that end while the module holds live factories, id maps, metadata objects, deletion
// records and the loaded toolkit, with threads inside module calls at the moment of exit (one, or
// eight in both kinds of apartment, ending by ExitProcess or by the C run time's exit). Each run
// is a process of its own (this program, running one of the DISABLED_ cases below, which never
// return); each must end with its own exit code, and none may hang. TESSEL_CHILD_RUNS=400 makes
// each case run 400 times, for the figures.
#include "ChildRun.h"
#include "ReliabilityHost.h"

#include "com/Scoped.h"
#include "hostcom/ProcAddress.h"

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

// Wine ends the other threads of an ending process wherever they are, inside a heap's lock too,
// and then detaches every library; one that frees memory at its detach (as Wine's own zlib1.dll
// does) then waits for that lock for ever, whatever the module does. The suite's runs with busy
// threads therefore hold the loader's lock, the process's own (its PEB's) and every heap's before
// they end (holdTheLoaderAndTheHeaps), so that no thread is ended inside one of them and a hang
// shows a lock or a call of the module.
TEST(ProcessExit, WithASecondThreadInsideTheModuleEveryProcessEndsWithItsExitCode)
{
    expectEveryRunEnds(L"DISABLED_ExitRun.WithASecondThreadInsideTheModuleAndTheLoaderAndHeapsHeld");
}

TEST(ProcessExit, WithEightThreadsInsideTheModuleEveryProcessEndsWithItsExitCode)
{
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitProcessWithEightThreadsInsideTheModuleAndTheLoaderAndHeapsHeld",
                       kEightThreadRunsPerCase);
    expectEveryRunEnds(L"DISABLED_ExitRun.ExitWithEightThreadsInsideTheModuleAndTheLoaderAndHeapsHeld",
                       kEightThreadRunsPerCase);
}

// The same processes ended as a host ends them, the locks left alone: the figures, from a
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

// The loader's lock, the PEB's, then every heap's, held by this thread until the process ends.
// The order is the loader's own: a thread inside the loader or holding the PEB's lock allocates
// from a heap, so a heap held first would wait for those locks while that thread waits for it.
void holdTheLoaderAndTheHeaps()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    using LockLoaderLock = LONG(NTAPI*)(ULONG flags, ULONG * disposition, ULONG_PTR * cookie);
    using AcquirePebLock = void(NTAPI*)();
    if (const auto lockLoaderLock = hostcom::procAddress<LockLoaderLock>(ntdll, "LdrLockLoaderLock")) {
        ULONG_PTR cookie = 0;
        lockLoaderLock(0, nullptr, &cookie);
    }
    if (const auto acquirePebLock = hostcom::procAddress<AcquirePebLock>(ntdll, "RtlAcquirePebLock")) {
        acquirePebLock();
    }
    // The C run time allocates from a heap of its own, not the process heap.
    HANDLE heaps[64] = {};
    const DWORD count = std::min<DWORD>(GetProcessHeaps(ARRAYSIZE(heaps), heaps), ARRAYSIZE(heaps));
    for (DWORD heap = 0; heap < count; ++heap) {
        HeapLock(heaps[heap]);
    }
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

TEST(DISABLED_ExitRun, WithASecondThreadInsideTheModuleAndTheLoaderAndHeapsHeld)
{
    liveHost();
    startBusyThreads(1);
    holdTheLoaderAndTheHeaps();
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

TEST(DISABLED_ExitRun, ExitProcessWithEightThreadsInsideTheModuleAndTheLoaderAndHeapsHeld)
{
    liveHost();
    startBusyThreads(8);
    holdTheLoaderAndTheHeaps();
    ExitProcess(kExitCode);
}

TEST(DISABLED_ExitRun, ExitWithEightThreadsInsideTheModuleAndTheLoaderAndHeapsHeld)
{
    liveHost();
    startBusyThreads(8);
    holdTheLoaderAndTheHeaps();
    std::exit(kExitCode);
}

} // namespace
} // namespace tessel::test
