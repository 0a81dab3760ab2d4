// The ownership protocol: an ownable has at most one owner and any number of
// observers. Ownables are not copied: owner and observers belong to one object.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXOwner.h"

#include <vector>

namespace KVXCore {

class IKVXOwnable {
public:
    // owner becomes the owner; the previous owner and the new one are told.
    virtual void own(KVXOwner& owner) = 0;
    // Gives false unless owner is the owner; otherwise there is no owner any
    // more, and owner is told if notify is true.
    virtual bool disown(KVXOwner& owner, bool notify) = 0;
    virtual KVXOwner* owner() const = 0;
    // observer is told of the ownable's deletion; observing twice counts once.
    virtual void observe(KVXOwner& observer) = 0;
    // Gives false unless observer was observing.
    virtual bool unobserve(KVXOwner& observer) = 0;
    virtual ~IKVXOwnable() {}
};

class KVXOwnable : public IKVXOwnable {
public:
    KVXOwnable(const KVXOwnable&) = delete;
    KVXOwnable& operator=(const KVXOwnable&) = delete;

    // Tells the owner, then each observer, that this ownable is going.
    ~KVXOwnable() override { announceDeletion(); }

    void own(KVXOwner& owner) override { ownBy(owner); }
    bool disown(KVXOwner& owner, bool notify) override { return disownBy(owner, notify); }
    KVXOwner* owner() const override { return owner_; }
    void observe(KVXOwner& observer) override { addObserver(observer); }
    bool unobserve(KVXOwner& observer) override { return removeObserver(observer); }

protected:
    KVXOwnable() = default;

private:
    KVXCORE_API void ownBy(KVXOwner& owner);
    KVXCORE_API bool disownBy(KVXOwner& owner, bool notify);
    KVXCORE_API void addObserver(KVXOwner& observer);
    KVXCORE_API bool removeObserver(KVXOwner& observer);
    KVXCORE_API void announceDeletion();

    KVXOwner* owner_ = nullptr;
    std::vector<KVXOwner*> observers_;
};

} // namespace KVXCore
