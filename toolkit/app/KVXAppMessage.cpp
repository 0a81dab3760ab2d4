/*
 * Keeps one process-wide count of live messages: construction raises it, messageDestroyed lowers
 * it and liveMessages reads it, each atomically, so threads need no lock.
 */
#include "contracts/kvx/KVXAppMessage.h"

#include "contracts/kvx/KVXAtomic.h"

namespace KVXApplicationFramework {

namespace {

int volatile liveCount = 0;

} // namespace

KVXAppMessage::KVXAppMessage()
{
    KVXCore::AtomicIncrement(&liveCount);
}

int KVXAppMessage::liveMessages()
{
    return __atomic_load_n(&liveCount, __ATOMIC_SEQ_CST);
}

void KVXAppMessage::messageDestroyed()
{
    KVXCore::AtomicDecrement(&liveCount);
}

} // namespace KVXApplicationFramework
