// Where the property lists of stored documents live. A stored document holds a
// list of properties for each of its instances, each some kilobytes: a document
// of a hundred thousand markups made and dropped (open, save, merge and the
// exports each make one) would leave the system heap with a hundred thousand
// free blocks of that size class, which its first-fit search then walks on
// every later request of a larger block of the class. The lists come instead
// from a pool of their own: a freed list waits, by its size, for the next list
// of that size, so that making a list costs the same whatever ran before.
#pragma once

#include <cstddef>
#include <new>

namespace demo {

namespace propertyLists {

// A block of that many bytes from the pool; throws std::bad_alloc when none is left.
void* take(std::size_t bytes);
// Gives back a block that take returned for the same number of bytes.
void give(void* block, std::size_t bytes) noexcept;

} // namespace propertyLists

// The allocator of the lists: every instance is the same pool.
template <class T>
struct PropertyListAllocator {
    using value_type = T;

    PropertyListAllocator() = default;
    template <class U>
    PropertyListAllocator(const PropertyListAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(propertyLists::take(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { propertyLists::give(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const PropertyListAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace demo
