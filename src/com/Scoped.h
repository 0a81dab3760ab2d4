// Owners of the platform's resources: one wrapper per kind, move-only.
// receive() frees what the wrapper holds, then hands out its address for an
// [out] argument; release() hands ownership back to the caller.
#pragma once

#include <windows.h>
#include <oleauto.h>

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
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    const VARIANT& get() const { return variant_; }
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

class ScopedHKey {
public:
    ScopedHKey() = default;
    ~ScopedHKey() { reset(); }
    ScopedHKey(const ScopedHKey&) = delete;
    ScopedHKey& operator=(const ScopedHKey&) = delete;

    HKEY get() const { return key_; }
    HKEY* receive()
    {
        reset();
        return &key_;
    }
    void reset()
    {
        if (key_) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }

private:
    HKEY key_ = nullptr;
};

class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE get() const { return handle_; }
    void reset(HANDLE handle = nullptr)
    {
        if (handle_) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

class ScopedHModule {
public:
    ScopedHModule() = default;
    explicit ScopedHModule(HMODULE module) : module_(module) {}
    ~ScopedHModule() { reset(); }
    ScopedHModule(ScopedHModule&& other) noexcept : module_(other.release()) {}
    ScopedHModule& operator=(ScopedHModule&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    ScopedHModule(const ScopedHModule&) = delete;
    ScopedHModule& operator=(const ScopedHModule&) = delete;

    HMODULE get() const { return module_; }
    HMODULE release() { return std::exchange(module_, nullptr); }
    void reset(HMODULE module = nullptr)
    {
        if (module_) {
            FreeLibrary(module_);
        }
        module_ = module;
    }

private:
    HMODULE module_ = nullptr;
};

} // namespace tessel
