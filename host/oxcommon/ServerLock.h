// The count that keeps OxCommon.dll loaded: every live object and class
// factory holds one lock, and so does every LockServer(TRUE).
#pragma once

#include <windows.h>

namespace oxcommon {

void lockServer();
void unlockServer();
LONG serverLocks();

class ServerLock {
public:
    ServerLock() { lockServer(); }
    ~ServerLock() { unlockServer(); }
    ServerLock(const ServerLock&) = delete;
    ServerLock& operator=(const ServerLock&) = delete;
};

} // namespace oxcommon
