/*
 * Hashes the text on the first call and answers later calls from the stored value.
 */
#include "messages/TypeIdentity.h"

#include "contracts/kvx/KVXHashKernel.h"

namespace tessel {

unsigned long long TypeIdentity::value() const noexcept
{
    const unsigned long long stored = value_.load(std::memory_order_acquire);
    // A text that hashed to 0 would be hashed again on each call, with the same answer.
    if (stored != 0) {
        return stored;
    }
    const KVXCore::tKVXFNV1A64HashKernel<const char> kernel;
    const unsigned long long hash = kernel(text_);
    value_.store(hash, std::memory_order_release);
    return hash;
}

} // namespace tessel
