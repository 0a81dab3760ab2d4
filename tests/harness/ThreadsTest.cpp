// A test program waits at its end for its threads to have started (see
// StartingThreads.h): a thread created suspended is still starting until it runs.
#include "StartingThreads.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

DWORD WINAPI waitForEvent(void* event)
{
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}

TEST(StartingThreads, ASuspendedThreadIsStillStartingUntilItRuns)
{
    using tessel::test::threadsStillStarting;
    EXPECT_FALSE(threadsStillStarting());
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, go);
    const HANDLE thread = CreateThread(nullptr, 0, waitForEvent, go, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(nullptr, thread);
    EXPECT_TRUE(threadsStillStarting());

    ResumeThread(thread);
    tessel::test::waitForStartingThreads();
    EXPECT_FALSE(threadsStillStarting()) << "the thread runs and waits";

    SetEvent(go);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(go);
    EXPECT_FALSE(threadsStillStarting()) << "the thread has ended";
}

} // namespace
