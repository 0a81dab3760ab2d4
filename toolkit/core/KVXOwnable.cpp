/*
 * Tracks one owner and a set of distinct observers by plain pointers, and tells them about changes
 * of owner and about deletion. The registered objects must therefore outlive their registration.
 */
#include "contracts/kvx/KVXOwnable.h"

#include <algorithm>

namespace KVXCore {

void KVXOwnable::ownBy(KVXOwner& owner)
{
    KVXOwner* const previous = owner_;
    if (previous == &owner) {
        return;
    }
    // Set before either notification, so both the previous and the new owner see the new state
    // when called.
    owner_ = &owner;
    if (previous) {
        previous->notifyOwnerChanged(*this);
    }
    owner.notifyOwnerChanged(*this);
}

// Only the current owner can give up ownership; for another one nothing changes and the result is
// false.
bool KVXOwnable::disownBy(KVXOwner& owner, bool notify)
{
    if (owner_ != &owner) {
        return false;
    }
    owner_ = nullptr;
    if (notify) {
        owner.notifyOwnerChanged(*this);
    }
    return true;
}

void KVXOwnable::addObserver(KVXOwner& observer)
{
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) {
        observers_.push_back(&observer);
    }
}

bool KVXOwnable::removeObserver(KVXOwner& observer)
{
    const auto entry = std::find(observers_.begin(), observers_.end(), &observer);
    if (entry == observers_.end()) {
        return false;
    }
    observers_.erase(entry);
    return true;
}

void KVXOwnable::announceDeletion()
{
    if (owner_) {
        owner_->notifyOwnableDeletion(*this);
    }
    for (KVXOwner* observer : observers_) {
        // An owner that also observes has been told above, so it is skipped here to hear of the
        // deletion once.
        if (observer != owner_) {
            observer->notifyOwnableDeletion(*this);
        }
    }
}

} // namespace KVXCore
