/*
 * Sequentially consistent counter steps that give the value after the change, so incrementing 0
 * gives 1.
 */
#include "contracts/kvx/KVXAtomic.h"

namespace KVXCore {

int AtomicIncrement(int volatile* value)
{
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

int AtomicDecrement(int volatile* value)
{
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

} // namespace KVXCore
