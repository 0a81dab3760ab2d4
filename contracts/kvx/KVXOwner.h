// Something that can own or watch ownables (KVXOwnable). An ownable tells its
// owner when its owner changes and tells its owner and its observers when it
// is deleted; the hooks do nothing here, owners that care override them. An
// owner must outlive the ownables that know it, or disown and unobserve them.
#pragma once

namespace KVXCore {

class KVXOwnable;

class KVXOwner {
public:
    virtual ~KVXOwner() {}

protected:
    KVXOwner() = default;
    KVXOwner(const KVXOwner&) = default;
    KVXOwner& operator=(const KVXOwner&) = default;

    // ownable has just been given to or taken from this owner.
    virtual void notifyOwnerChanged(KVXOwnable& /*ownable*/) {}

    // ownable, owned or observed by this owner, is being destroyed.
    virtual void notifyOwnableDeletion(KVXOwnable& /*ownable*/) {}

    friend class KVXOwnable;
};

} // namespace KVXCore
