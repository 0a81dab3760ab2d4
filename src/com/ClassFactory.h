// The class object of a creatable class. The module's class table holds one
// reference for the life of the DLL; every further reference is a client's and
// keeps the module loaded, so the count is atomic and the module is locked when
// it rises to 2 and unlocked when it falls back to 1.
#pragma once

#include "com/ComObject.h"
#include "com/HResult.h"
#include "com/TesselModule.h"

#include <unknwn.h>

#include <atomic>

namespace tessel {

template <class T>
class ClassFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        TESSEL_RETURN_HR_IF_NULL(E_POINTER, ppv);
        if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IClassFactory)) {
            AddRef();
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

    STDMETHODIMP_(ULONG) AddRef() override
    {
        const ULONG count = ++count_;
        if (count == 2) {
            theModule().lock();
        }
        return count;
    }

    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG count = --count_;
        if (count == 1) {
            theModule().unlock();
        } else if (count == 0) {
            delete this;
        }
        return count;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        TESSEL_RETURN_HR_IF_NULL(E_POINTER, ppv);
        *ppv = nullptr;
        TESSEL_RETURN_HR_IF(CLASS_E_NOAGGREGATION, outer && !InlineIsEqualGUID(riid, IID_IUnknown));
        return comBoundary([&] { return ComObject<T>::create(outer, riid, ppv); });
    }

    STDMETHODIMP LockServer(BOOL lock) override
    {
        if (lock) {
            theModule().lock();
        } else {
            theModule().unlock();
        }
        return S_OK;
    }

private:
    std::atomic<ULONG> count_{1};
};

} // namespace tessel
