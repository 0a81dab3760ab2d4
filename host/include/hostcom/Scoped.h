// Owners of the platform resources used by the host stand-in, one per kind,
// move-only. ScopedBstr keeps the module's contract (com/Scoped.h): receive()
// hands out the address of an empty owner for an [out] argument (a held text
// there would leak; an assertion checks it), resetAndReceive() frees the held
// text first, for an owner reused across calls. The other owners' receive()
// frees what they held.
//
// VariantClear refuses a bare VT_BYREF (a raw pointer with no base type, as
// the viewer hands out handles) and leaves it as it is; such a value owns
// nothing, so it is simply forgotten.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cassert>
#include <new>
#include <utility>

namespace hostcom {

class ScopedBstr {
public:
    ScopedBstr() = default;
    // Copies text; a null text gives a null BSTR. Throws std::bad_alloc when the copy cannot be made.
    explicit ScopedBstr(const wchar_t* text) : bstr_(text ? SysAllocString(text) : nullptr)
    {
        if (text && !bstr_) {
            throw std::bad_alloc();
        }
    }
    ~ScopedBstr() { SysFreeString(bstr_); }
    ScopedBstr(ScopedBstr&& other) noexcept : bstr_(other.release()) {}
    ScopedBstr& operator=(ScopedBstr&& other) noexcept
    {
        if (this != &other) {
            SysFreeString(bstr_);
            bstr_ = other.release();
        }
        return *this;
    }
    ScopedBstr(const ScopedBstr&) = delete;
    ScopedBstr& operator=(const ScopedBstr&) = delete;

    BSTR get() const { return bstr_; }
    BSTR* receive()
    {
        assert(!bstr_ && "receive() into an owner that still holds text");
        return &bstr_;
    }
    BSTR* resetAndReceive()
    {
        SysFreeString(std::exchange(bstr_, nullptr));
        return &bstr_;
    }
    BSTR release() { return std::exchange(bstr_, nullptr); }
    UINT length() const { return SysStringLen(bstr_); }
    bool empty() const { return length() == 0; }
    // The text as a C string; never null.
    const wchar_t* c_str() const { return bstr_ ? bstr_ : L""; }

private:
    BSTR bstr_ = nullptr;
};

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
    VARTYPE type() const { return value_.vt; }

private:
    VARIANT value_;
};

class ScopedSafeArray {
public:
    explicit ScopedSafeArray(SAFEARRAY* array) : array_(array) {}
    ~ScopedSafeArray()
    {
        if (array_) {
            SafeArrayDestroy(array_);
        }
    }
    ScopedSafeArray(const ScopedSafeArray&) = delete;
    ScopedSafeArray& operator=(const ScopedSafeArray&) = delete;

    SAFEARRAY* get() const { return array_; }

private:
    SAFEARRAY* array_;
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
