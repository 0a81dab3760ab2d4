#include "StartingThreads.h"

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>

namespace tessel::test {

namespace {

constexpr DWORD kPauseMs = 1;
constexpr int kMostPauses = 30000;

// Other threads that have run their attach notifications and not yet their detach ones.
std::atomic<long> startedThreads{0};

void NTAPI countThreads(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_THREAD_ATTACH) {
        ++startedThreads;
    } else if (reason == DLL_THREAD_DETACH) {
        --startedThreads;
    }
}

long otherThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    long threads = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId() && entry.th32ThreadID != GetCurrentThreadId()) {
            ++threads;
        }
    }
    CloseHandle(snapshot);
    return threads;
}

// Static destructors run at the end of main, before the process ends its threads.
struct WaitAtExit {
    ~WaitAtExit() { waitForStartingThreads(); }
} waitAtExit;

} // namespace

bool threadsStillStarting()
{
    return otherThreads() > startedThreads;
}

void waitForStartingThreads()
{
    for (int pause = 0; pause < kMostPauses && threadsStillStarting(); ++pause) {
        Sleep(kPauseMs);
    }
}

} // namespace tessel::test

// The program's own thread notification callback, called in each new thread
// before its start routine and again when it ends.
extern "C" __attribute__((section(".CRT$XLT"), used)) const PIMAGE_TLS_CALLBACK tesselCountThreads =
    tessel::test::countThreads;
