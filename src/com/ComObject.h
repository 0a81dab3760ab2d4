// Reference counting, identity and aggregation of the module's COM classes.
// A class T names its interfaces in `T::interfaceMap` (map order, primary
// first) and ComObject<T> supplies IUnknown: a plain count (apartment objects),
// a module lock from construction to destruction, and, when an outer object is
// given, a non-delegating unknown through which the outer object owns it.
#pragma once

#include "com/CallOut.h"
#include "com/TesselModule.h"

#include <unknwn.h>

#include <new>
#include <utility>

namespace tessel {

struct InterfaceEntry {
    const IID* iid;
    IUnknown* (*cast)(void* object);
};

template <class T, class Interface>
IUnknown* interfaceCast(void* object)
{
    return static_cast<Interface*>(static_cast<T*>(object));
}

// An entry of T's interface map; usable inside T's own definition.
template <class T, class Interface>
constexpr InterfaceEntry interfaceEntry()
{
    return {&__uuidof(Interface), &interfaceCast<T, Interface>};
}

template <class T>
class ComObject final : private ModuleLock, public T {
public:
    template <class... Args>
    explicit ComObject(IUnknown* outer, Args&&... args)
        : T(std::forward<Args>(args)...), inner_(this), outer_(outer ? outer : &inner_)
    {
    }

    // Makes an object and asks it for riid; the object is destroyed again when it does not answer.
    template <class... Args>
    static HRESULT create(IUnknown* outer, REFIID riid, void** ppv, Args&&... args)
    {
        *ppv = nullptr;
        auto* object = new (std::nothrow) ComObject(outer, std::forward<Args>(args)...);
        if (!object) {
            return E_OUTOFMEMORY;
        }
        object->inner_.AddRef();
        const HRESULT hr = object->inner_.QueryInterface(riid, ppv);
        object->inner_.Release();
        return hr;
    }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return outer_->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

private:
    class Inner final : public IUnknown {
    public:
        explicit Inner(ComObject* owner) : owner_(owner) {}

        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
        {
            if (!ppv) {
                return E_POINTER;
            }
            *ppv = nullptr;
            IUnknown* found = nullptr;
            if (InlineIsEqualGUID(riid, IID_IUnknown)) {
                found = owner_->outer_ == this ? primary() : this;
            } else {
                for (const InterfaceEntry& entry : T::interfaceMap) {
                    if (InlineIsEqualGUID(riid, *entry.iid)) {
                        found = entry.cast(static_cast<T*>(owner_));
                        break;
                    }
                }
            }
            if (!found) {
                return E_NOINTERFACE;
            }
            found->AddRef();
            *ppv = found;
            return S_OK;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return ++count_; }
        STDMETHODIMP_(ULONG) Release() override
        {
            const ULONG count = --count_;
            if (count == 0) {
                delete owner_;
            }
            return count;
        }

    private:
        IUnknown* primary() const { return T::interfaceMap[0].cast(static_cast<T*>(owner_)); }

        ComObject* owner_;
        ULONG count_ = 0;
    };

    Inner inner_;
    IUnknown* outer_;
};

} // namespace tessel
