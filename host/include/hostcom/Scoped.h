// Owners of the platform resources used by the host stand-in, one per kind,
// move-only. receive() hands out the address for an [out] argument after
// freeing what the owner held.
//
// VariantClear refuses a bare VT_BYREF (a raw pointer with no base type, as
// the viewer hands out handles) and leaves it as it is; such a value owns
// nothing, so it is simply forgotten.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <utility>

namespace hostcom {

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&value_); }
    ~ScopedVariant() { VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    VARIANT* receive()
    {
        VariantClear(&value_);
        VariantInit(&value_);
        return &value_;
    }
    const VARIANT& get() const { return value_; }

private:
    VARIANT value_;
};

class ScopedKey {
public:
    ScopedKey() = default;
    ~ScopedKey() { reset(); }
    ScopedKey(ScopedKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    ScopedKey& operator=(ScopedKey&& other) noexcept
    {
        if (this != &other) {
            reset();
            key_ = std::exchange(other.key_, nullptr);
        }
        return *this;
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* receive()
    {
        reset();
        return &key_;
    }

private:
    void reset()
    {
        if (key_) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }

    HKEY key_ = nullptr;
};

} // namespace hostcom
