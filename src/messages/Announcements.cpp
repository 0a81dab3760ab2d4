#include "messages/Announcements.h"

#include "com/NoDestructor.h"

#include <mutex>

namespace tessel {

namespace {

// The running deliveries, innermost first. Deliveries nest on the apartment
// thread; the lock only keeps a deletion on another thread from meeting a list
// being changed.
struct Running {
    std::mutex lock;
    Announcement* first = nullptr;
};

// Never destroyed: a delivery may still run on another thread when the process ends.
Running& running()
{
    static NoDestructor<Running> all;
    return *all;
}

} // namespace

Announcement::Announcement(const TypedInstance* instance) noexcept : instance_(instance)
{
    Running& all = running();
    const std::lock_guard guard(all.lock);
    next_ = all.first;
    all.first = this;
}

Announcement::~Announcement()
{
    Running& all = running();
    const std::lock_guard guard(all.lock);
    for (Announcement** link = &all.first; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            return;
        }
    }
}

bool Announcement::withdrawn() const noexcept
{
    return withdrawn_;
}

void withdrawDeliveriesAbout(const TypedInstance* instance) noexcept
{
    if (!instance) {
        return;
    }
    Running& all = running();
    const std::lock_guard guard(all.lock);
    for (Announcement* delivery = all.first; delivery; delivery = delivery->next_) {
        if (delivery->instance_ == instance) {
            delivery->withdrawn_ = true;
        }
    }
}

} // namespace tessel
