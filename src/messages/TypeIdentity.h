// The type identity of one message class: the 64-bit FNV-1a hash of the
// class's identity text, computed on first use and kept for the life of the
// process. Each message class holds one as a class-wide constant-initialised
// object, so it is usable from any thread at any time.
#pragma once

#include <atomic>

namespace tessel {

class TypeIdentity {
public:
    // text must outlive the identity; the message classes give string literals.
    explicit constexpr TypeIdentity(const char* text) noexcept : text_(text) {}
    TypeIdentity(const TypeIdentity&) = delete;
    TypeIdentity& operator=(const TypeIdentity&) = delete;

    // The hash of the text. Once stored, a single load.
    unsigned long long value() const noexcept;

private:
    // The value is published whole: threads that race on the first call each
    // store the same hash, and no reader can see half of a 64-bit store.
    static_assert(std::atomic<unsigned long long>::is_always_lock_free);

    const char* text_;
    // 0 until the hash has been computed.
    mutable std::atomic<unsigned long long> value_{0};
};

} // namespace tessel
