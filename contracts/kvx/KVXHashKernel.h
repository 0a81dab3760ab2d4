// Hash kernels: function objects from a key to a hash value.
#pragma once

namespace KVXCore {

template <class R, class K>
class tKVXHashKernel {
public:
    virtual R operator()(K* key) const = 0;
    virtual ~tKVXHashKernel() {}
};

// 64-bit FNV-1a of a NUL-terminated byte string; the NUL is not hashed.
template <class K>
class tKVXFNV1A64HashKernel : public tKVXHashKernel<unsigned long long, K> {
public:
    static_assert(sizeof(K) == 1, "FNV-1a hashes byte strings");

    static constexpr unsigned long long offsetBasis = 0xcbf29ce484222325ULL;
    static constexpr unsigned long long prime = 0x100000001b3ULL;

    unsigned long long operator()(K* key) const override
    {
        unsigned long long hash = offsetBasis;
        for (; *key; ++key) {
            hash ^= static_cast<unsigned char>(*key);
            hash *= prime;
        }
        return hash;
    }
};

} // namespace KVXCore
