// The class object of one OxCommon class. Class objects may be used from any
// thread, so their count is atomic; each holds a server lock while it lives.
#pragma once

#include "ServerLock.h"

#include <unknwn.h>

#include <atomic>
#include <new>

namespace oxcommon {

// The count starts at zero, so whoever makes a factory must take a reference before handing it on,
// as create does.
template <class T>
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (!InlineIsEqualGUID(riid, IID_IUnknown) && !InlineIsEqualGUID(riid, IID_IClassFactory)) {
            return E_NOINTERFACE;
        }
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

    STDMETHODIMP_(ULONG) Release() override
    {
        // The new count is kept in a local because the members are gone once the object deletes
        // itself.
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (outer) {
            return CLASS_E_NOAGGREGATION;
        }
        T* object = new (std::nothrow) T();
        if (!object) {
            return E_OUTOFMEMORY;
        }
        // This reference holds the object through QueryInterface. The Release after it leaves the
        // caller's reference on success.
        object->AddRef();
        const HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }

    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock) {
            lockServer();
        } else {
            unlockServer();
        }
        return S_OK;
    }

    // A new class object asked for riid.
    static HRESULT create(REFIID riid, void** ppv)
    {
        // The constructor is private, so factories come only from here and always live on the
        // heap, which delete this in Release needs.
        auto* factory = new (std::nothrow) ClassFactory();
        if (!factory) {
            *ppv = nullptr;
            return E_OUTOFMEMORY;
        }
        factory->AddRef();
        // When riid is supported the count runs 0, 1, 2, 1 and the caller owns the last reference.
        // When it is refused it runs 0, 1, 0, and the Release deletes the factory.
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }

private:
    ClassFactory() = default;
    ~ClassFactory() = default;

    ServerLock lock_;
    std::atomic<ULONG> references_{0};
};

} // namespace oxcommon
