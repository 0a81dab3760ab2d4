// Counters shared between threads.
#pragma once

#include "contracts/kvx/KVXExport.h"

namespace KVXCore {

// Adds one to *value atomically and gives the new value.
KVXCORE_API int AtomicIncrement(int volatile* value);

// Subtracts one from *value atomically and gives the new value.
KVXCORE_API int AtomicDecrement(int volatile* value);

} // namespace KVXCore
