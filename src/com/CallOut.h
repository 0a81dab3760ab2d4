// What keeps a call's world alive while the module calls out of itself (into listeners, the
// host's helper or viewer, a mapped object). A host may release or replace any object inside
// such a callback, on this thread or another:
// - comCall holds a reference to the object whose method runs, so a host that drops its last
//   reference in a callback frees the object only when the call has returned, and keeps every
//   exception inside the module (comBoundary);
// - a CallOutTarget holds a host object that the module calls out to; a call pins the one it
//   uses for its whole length. A replacement is stored at once and serves the calls that begin
//   after it; the replaced object dies when the outermost call that pinned it returns.
#pragma once

#include "com/HResult.h"

#include <unknwn.h>
#include <windows.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

namespace tessel {

// A reference that an object holds to itself for the length of one of its calls. Never taken
// in a destructor.
class SelfReference {
public:
    explicit SelfReference(IUnknown* self) noexcept : self_(self) { self_->AddRef(); }
    ~SelfReference() { self_->Release(); }
    SelfReference(const SelfReference&) = delete;
    SelfReference& operator=(const SelfReference&) = delete;

private:
    IUnknown* self_;
};

// The body of a COM method that may call out: the object lives to the end of the call, and no
// exception leaves it (see comBoundary for the answers).
template <class Body>
HRESULT comCall(IUnknown* self, Body&& body) noexcept
{
    const SelfReference keep(self);
    return comBoundary(std::forward<Body>(body));
}

template <class T>
class CallOutTarget {
public:
    using Pin = std::shared_ptr<T>;

    CallOutTarget() = default;
    CallOutTarget(const CallOutTarget&) = delete;
    CallOutTarget& operator=(const CallOutTarget&) = delete;

    // The object now held, kept alive for as long as the pin lives; null when none is.
    Pin pin() const noexcept
    {
        AcquireSRWLockShared(&lock_);
        Pin held = current_;
        ReleaseSRWLockShared(&lock_);
        return held;
    }

    // Whether the object now held is this one, compared as the interface or base U.
    template <class U>
    bool holds(const U* object) const noexcept
    {
        AcquireSRWLockShared(&lock_);
        const bool same = static_cast<const U*>(current_.get()) == object;
        ReleaseSRWLockShared(&lock_);
        return same;
    }

    // The owner of this object when it is the one held or one replaced lately that a running
    // call still pins, so that a host that hands such an object back gets it shared, not owned
    // twice; null for any other object.
    Pin ownerOf(const T* object) const noexcept
    {
        AcquireSRWLockShared(&lock_);
        Pin owner = current_.get() == object ? current_ : nullptr;
        for (const std::weak_ptr<T>& replaced : replaced_) {
            if (!owner) {
                Pin alive = replaced.lock();
                owner = alive.get() == object ? alive : nullptr;
            }
        }
        ReleaseSRWLockShared(&lock_);
        return object ? owner : nullptr;
    }

    // Stores the replacement. The replaced object is let go of after the lock is left (its
    // destructor may call out), and dies then unless a running call still pins it.
    void replace(Pin next) noexcept
    {
        AcquireSRWLockExclusive(&lock_);
        Pin replaced = std::exchange(current_, std::move(next));
        replaced_[nextReplaced_] = replaced;
        nextReplaced_ = (nextReplaced_ + 1) % std::size(replaced_);
        ReleaseSRWLockExclusive(&lock_);
    }

private:
    mutable SRWLOCK lock_ = SRWLOCK_INIT;
    Pin current_;
    // The objects replaced last, as far as running calls still pin them.
    std::weak_ptr<T> replaced_[4];
    std::size_t nextReplaced_ = 0;
};

// A shared owner of one new reference to a COM object, which it releases when the last owner
// goes. Throws std::bad_alloc, holding no reference, when the owner cannot be made.
template <class Interface>
std::shared_ptr<Interface> shareReference(Interface* object)
{
    if (!object) {
        return nullptr;
    }
    // Taken first: a failed allocation of the owner gives it back through the deleter.
    object->AddRef();
    return std::shared_ptr<Interface>(object, [](Interface* held) { held->Release(); });
}

} // namespace tessel
