// Storage for objects that one side allocates and the other may delete: a class
// deriving from _KVXToolkitMemory is always allocated and freed by the core
// library, whichever library says new or delete.
#pragma once

#include "contracts/kvx/KVXExport.h"

#include <cstddef>

namespace KVXCore {

class _KVXToolkitMemory {
public:
    // Throws std::bad_alloc when no storage is left.
    KVXCORE_API static void* operator new(std::size_t size);
    KVXCORE_API static void operator delete(void* block);
};

} // namespace KVXCore
