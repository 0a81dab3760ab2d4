// IUnknown for OxCommon's apartment objects, each with one interface: a plain
// count, and a server lock for the object's lifetime.
#pragma once

#include "ServerLock.h"

#include <unknwn.h>

namespace oxcommon {

template <class Derived, class Interface>
class ComClass : public Interface {
public:
    ComClass() = default;
    ComClass(const ComClass&) = delete;
    ComClass& operator=(const ComClass&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (!InlineIsEqualGUID(riid, IID_IUnknown) && !InlineIsEqualGUID(riid, __uuidof(Interface))) {
            return E_NOINTERFACE;
        }
        *ppv = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }

    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            delete static_cast<Derived*>(this);
        }
        return left;
    }

protected:
    ~ComClass() = default;

private:
    ServerLock lock_;
    ULONG references_ = 0;
};

} // namespace oxcommon
