// The pool of the stored documents' property lists.
#include "document/PropertyLists.h"

#include <windows.h>

#include <unordered_map>
#include <vector>

namespace demo::propertyLists {

namespace {

// Lists longer than this are rare (an instance with hundreds of properties) and
// come from the heap as any block does.
constexpr std::size_t kLargestPooled = 64 * 1024;

class Pool {
public:
    void* take(std::size_t bytes)
    {
        {
            const Lock lock(guard_);
            const auto found = free_.find(bytes);
            if (found != free_.end() && !found->second.empty()) {
                void* block = found->second.back();
                found->second.pop_back();
                return block;
            }
        }
        return ::operator new(bytes);
    }

    void give(void* block, std::size_t bytes) noexcept
    {
        try {
            const Lock lock(guard_);
            free_[bytes].push_back(block);
            return;
        } catch (const std::bad_alloc&) {
            // No room to remember the block: the heap takes it back.
        }
        ::operator delete(block);
    }

private:
    class Lock {
    public:
        explicit Lock(SRWLOCK& guard) : guard_(guard) { AcquireSRWLockExclusive(&guard_); }
        ~Lock() { ReleaseSRWLockExclusive(&guard_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& guard_;
    };

    SRWLOCK guard_ = SRWLOCK_INIT;
    // The blocks given back, by their size.
    std::unordered_map<std::size_t, std::vector<void*>> free_;
};

// Made on first use and never destroyed: lists may be given back until the process ends,
// and nothing runs at its exit.
Pool& pool()
{
    static Pool* const made = new Pool;
    return *made;
}

} // namespace

void* take(std::size_t bytes)
{
    return bytes > kLargestPooled ? ::operator new(bytes) : pool().take(bytes);
}

void give(void* block, std::size_t bytes) noexcept
{
    if (bytes > kLargestPooled) {
        ::operator delete(block);
    } else {
        pool().give(block, bytes);
    }
}

} // namespace demo::propertyLists
