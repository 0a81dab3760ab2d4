/*
 * Sends class-level allocation and release to the matching global operators; a failed allocation
 * throws instead of giving null.
 */
#include "contracts/kvx/KVXToolkitMemory.h"

#include <new>

namespace KVXCore {

void* _KVXToolkitMemory::operator new(std::size_t size)
{
    return ::operator new(size);
}

void _KVXToolkitMemory::operator delete(void* block)
{
    ::operator delete(block);
}

} // namespace KVXCore
