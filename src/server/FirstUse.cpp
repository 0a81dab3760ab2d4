#include "server/FirstUse.h"

#include "server/ModuleLifecycle.h"

#include <atomic>

namespace tessel {

namespace {

// Set by the one request that runs the sequence, before it runs it.
std::atomic<bool> started{false};

} // namespace

void completeAttachOnFirstUse() noexcept
{
    if (started.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    completeAttach();
}

} // namespace tessel
