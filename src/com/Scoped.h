// Owners of the platform's resources: one wrapper per kind, move-only.
// receive() hands out the address of an empty owner for an [out] argument (a
// held value there would leak; an assertion, compiled where NDEBUG is not
// defined, checks that it is empty);
// resetAndReceive() frees the held value first, for an owner reused across
// calls; release() hands ownership back to the caller. The host stand-ins'
// ScopedBstr (hostcom/Scoped.h) keeps the same contract.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cassert>
#include <new>
#include <utility>

namespace tessel {

class ScopedBstr {
public:
    ScopedBstr() = default;
    // Copies text; a null text gives a null BSTR. Throws std::bad_alloc when the copy cannot be made.
    explicit ScopedBstr(const wchar_t* text) : bstr_(copy(text)) {}
    ScopedBstr(const wchar_t* text, UINT length);
    ~ScopedBstr() { SysFreeString(bstr_); }
    ScopedBstr(ScopedBstr&& other) noexcept : bstr_(other.release()) {}
    ScopedBstr& operator=(ScopedBstr&& other) noexcept
    {
        reset(other.release());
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
    // For reusing an owner across [out] calls: frees the held text, then receives.
    BSTR* resetAndReceive()
    {
        reset();
        return &bstr_;
    }
    // For an [in, out] argument: the callee may free the held text and store another.
    BSTR* address() { return &bstr_; }
    BSTR release() { return std::exchange(bstr_, nullptr); }
    void reset(BSTR bstr = nullptr)
    {
        if (bstr != bstr_) {
            SysFreeString(bstr_);
            bstr_ = bstr;
        }
    }
    UINT length() const { return SysStringLen(bstr_); }
    bool empty() const { return length() == 0; }
    // The text as a C string; never null.
    const wchar_t* c_str() const { return bstr_ ? bstr_ : L""; }

    // Frees what *out holds and stores this text there.
    void replaceInto(BSTR* out)
    {
        SysFreeString(*out);
        *out = release();
    }

    static BSTR copy(const wchar_t* text);
    // An exact copy of a BSTR, embedded NULs included; null stays null.
    static ScopedBstr copyOf(BSTR text) { return text ? ScopedBstr(text, SysStringLen(text)) : ScopedBstr(); }

private:
    BSTR bstr_ = nullptr;
};

inline BSTR ScopedBstr::copy(const wchar_t* text)
{
    if (!text) {
        return nullptr;
    }
    BSTR bstr = SysAllocString(text);
    if (!bstr) {
        throw std::bad_alloc();
    }
    return bstr;
}

inline ScopedBstr::ScopedBstr(const wchar_t* text, UINT length)
{
    bstr_ = SysAllocStringLen(text, length);
    if (!bstr_) {
        throw std::bad_alloc();
    }
}

class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&variant_); }
    ~ScopedVariant() { VariantClear(&variant_); }
    ScopedVariant(ScopedVariant&& other) noexcept : variant_(other.release()) {}
    ScopedVariant& operator=(ScopedVariant&& other) noexcept
    {
        if (this != &other) {
            VariantClear(&variant_);
            variant_ = other.release();
        }
        return *this;
    }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    const VARIANT& get() const { return variant_; }
    // Hands the value to the caller, who clears it; the owner is left VT_EMPTY.
    VARIANT release() noexcept
    {
        VARIANT value = variant_;
        VariantInit(&variant_);
        return value;
    }
    VARIANT* receive()
    {
        VariantClear(&variant_);
        return &variant_;
    }
    VARTYPE type() const { return variant_.vt; }

private:
    VARIANT variant_;
};

class ScopedSafeArray {
public:
    ScopedSafeArray() = default;
    explicit ScopedSafeArray(SAFEARRAY* array) : array_(array) {}
    ~ScopedSafeArray() { reset(); }
    ScopedSafeArray(const ScopedSafeArray&) = delete;
    ScopedSafeArray& operator=(const ScopedSafeArray&) = delete;

    SAFEARRAY* get() const { return array_; }
    SAFEARRAY* release() { return std::exchange(array_, nullptr); }
    void reset(SAFEARRAY* array = nullptr)
    {
        if (array_) {
            SafeArrayDestroy(array_);
        }
        array_ = array;
    }

private:
    SAFEARRAY* array_ = nullptr;
};

// One owner for every handle kind: Traits names the handle type, the value that
// means "none" and the function that closes it.
template <typename Traits>
class ScopedHandleOf {
public:
    using Handle = typename Traits::Handle;

    ScopedHandleOf() = default;
    explicit ScopedHandleOf(Handle handle) noexcept : handle_(handle) {}
    ~ScopedHandleOf() { reset(); }
    ScopedHandleOf(ScopedHandleOf&& other) noexcept : handle_(other.release()) {}
    ScopedHandleOf& operator=(ScopedHandleOf&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ScopedHandleOf(const ScopedHandleOf&) = delete;
    ScopedHandleOf& operator=(const ScopedHandleOf&) = delete;

    Handle get() const noexcept { return handle_; }
    bool valid() const noexcept { return handle_ != Traits::invalid(); }
    explicit operator bool() const noexcept { return valid(); }
    Handle release() noexcept { return std::exchange(handle_, Traits::invalid()); }
    void reset(Handle handle = Traits::invalid()) noexcept
    {
        if (handle != handle_) {
            if (valid()) {
                Traits::close(handle_);
            }
            handle_ = handle;
        }
    }
    Handle* receive() noexcept
    {
        assert(!valid() && "receive() into an owner that still holds a handle");
        return &handle_;
    }

private:
    Handle handle_ = Traits::invalid();
};

namespace handleTraits {

// Events, threads, processes: null means none.
struct Kernel {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { CloseHandle(handle); }
};

// CreateFileW answers INVALID_HANDLE_VALUE, not null, when it fails.
struct File {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) noexcept { CloseHandle(handle); }
};

struct Find {
    using Handle = HANDLE;
    static Handle invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(Handle handle) noexcept { FindClose(handle); }
};

struct RegistryKey {
    using Handle = HKEY;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { RegCloseKey(handle); }
};

struct Library {
    using Handle = HMODULE;
    static Handle invalid() noexcept { return nullptr; }
    static void close(Handle handle) noexcept { FreeLibrary(handle); }
};

} // namespace handleTraits

using ScopedHandle = ScopedHandleOf<handleTraits::Kernel>;
using ScopedFile = ScopedHandleOf<handleTraits::File>;
using ScopedFind = ScopedHandleOf<handleTraits::Find>;
using ScopedHKey = ScopedHandleOf<handleTraits::RegistryKey>;
using ScopedHModule = ScopedHandleOf<handleTraits::Library>;

} // namespace tessel
