#include "server/FirstUse.h"

#include "server/ModuleLifecycle.h"

#include <atomic>
#include <mutex>
#include <system_error>

namespace tessel {

namespace {

std::atomic<bool> attached{false};
// Recursive, so that a use from inside the sequence on its own thread does not wait for itself.
std::recursive_mutex attaching;
bool started = false;

} // namespace

void completeAttachOnFirstUse() noexcept
{
    if (attached.load(std::memory_order_acquire)) {
        return;
    }
    try {
        const std::lock_guard guard(attaching);
        if (started) {
            return;
        }
        started = true;
        completeAttach();
        attached.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
        // The lock could not be taken: the request is answered without the sequence.
    }
}

} // namespace tessel
