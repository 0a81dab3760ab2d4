/*
 * One atomic count serves the whole DLL, because locks change on any thread.
 */
#include "ServerLock.h"

#include <atomic>

namespace oxcommon {

namespace {
std::atomic<LONG> locks{0};
} // namespace

void lockServer()
{
    ++locks;
}

void unlockServer()
{
    --locks;
}

LONG serverLocks()
{
    return locks.load();
}

} // namespace oxcommon
