#include "messages/Dispatch.h"

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tessel {

namespace {

// Counts one delivery in the dispatcher's depth for as long as it runs. The
// count is taken back on every way out, a listener's exception included: a
// depth left raised would keep every later delivery from compacting. The
// platform's interlocked operations change it, as the host's registration side
// reads it, so that counting needs no toolkit library.
class DeliveryDepth {
public:
    explicit DeliveryDepth(int volatile& depth) : depth_(asLong(depth)) { InterlockedIncrement(depth_); }
    ~DeliveryDepth()
    {
        if (depth_) {
            InterlockedDecrement(depth_);
        }
    }
    DeliveryDepth(const DeliveryDepth&) = delete;
    DeliveryDepth& operator=(const DeliveryDepth&) = delete;

    // Takes the count back; true when no other delivery is running any more.
    bool leave() { return InterlockedDecrement(std::exchange(depth_, nullptr)) == 0; }

private:
    // Always true where LONG and int are both 32 bits, as on every Windows target; it says why the cast below holds.
    static_assert(sizeof(int) == sizeof(LONG) && alignof(int) == alignof(LONG), // NOLINT(misc-redundant-expression)
                  "the depth is a LONG to the platform");
    static LONG volatile* asLong(int volatile& depth) { return reinterpret_cast<LONG volatile*>(&depth); }

    LONG volatile* depth_;
};

// Drops the dead entries, keeping the live ones of each type in their order.
// The live entries are copied out before the map is replaced, so a failed
// allocation leaves the map as it was, still waiting for compaction.
void compact(MessageDispatcher& dispatcher)
{
    const std::lock_guard guard(dispatcher.listenerLock);
    if (!dispatcher.compactionPending) {
        return;
    }
    std::multimap<unsigned long long, MessageListener*> live;
    for (const auto& entry : dispatcher.listeners) {
        if (entry.second) {
            live.insert(live.end(), entry);
        }
    }
    dispatcher.listeners.swap(live);
    dispatcher.compactionPending = false;
}

} // namespace

void dispatch(MessageDispatcher& dispatcher, KVXApplicationFramework::KVXAppMessage& message)
{
    dispatch(dispatcher, message, Announcement(nullptr));
}

void dispatch(MessageDispatcher& dispatcher, KVXApplicationFramework::KVXAppMessage& message, const Announcement& about)
{
    DeliveryDepth depth(dispatcher.dispatchDepth);
    const unsigned long long type = message.messageType();
    // Both ends are fixed before any listener runs. Entries are never erased
    // while a delivery runs (an unregistration only nulls them), so the
    // iterators stay valid whatever the listeners do.
    auto cursor = dispatcher.listeners.lower_bound(type);
    const auto last = dispatcher.listeners.upper_bound(type);
    while (cursor != last && !about.withdrawn()) {
        const auto entry = cursor++;
        if (!entry->second) {
            continue;
        }
        const std::unique_ptr<MessageResult> result(entry->second->handleMessage(&message));
    }
    if (!depth.leave() || !dispatcher.compactionPending) {
        return;
    }
    compact(dispatcher);
}

} // namespace tessel
