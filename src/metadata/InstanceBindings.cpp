#include "metadata/InstanceBindings.h"

#include "com/NoDestructor.h"

#include <mutex>
#include <unordered_map>

namespace tessel::instanceBindings {

namespace {

struct Bindings {
    std::mutex lock;
    std::unordered_multimap<TypedInstance*, TypedInstance**> slots;
};

// Never destroyed: a metadata object may still be bound on another thread when the process ends.
Bindings& bindings()
{
    static NoDestructor<Bindings> all;
    return *all;
}

} // namespace

void bind(TypedInstance** slot)
{
    if (!*slot) {
        return;
    }
    Bindings& all = bindings();
    const std::lock_guard guard(all.lock);
    all.slots.emplace(*slot, slot);
}

void unbind(TypedInstance** slot) noexcept
{
    // A slot that letGo has already set to null has no entry left, so there is nothing to search
    // for.
    if (!*slot) {
        return;
    }
    Bindings& all = bindings();
    const std::lock_guard guard(all.lock);
    auto [first, last] = all.slots.equal_range(*slot);
    for (; first != last; ++first) {
        // Several objects may hold the same instance, so the address decides which entry goes.
        if (first->second == slot) {
            all.slots.erase(first);
            return;
        }
    }
}

void letGo(TypedInstance* instance) noexcept
{
    if (!instance) {
        return;
    }
    Bindings& all = bindings();
    const std::lock_guard guard(all.lock);
    auto [first, last] = all.slots.equal_range(instance);
    for (auto slot = first; slot != last; ++slot) {
        *slot->second = nullptr;
    }
    all.slots.erase(first, last);
}

} // namespace tessel::instanceBindings
