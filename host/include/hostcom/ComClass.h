// IUnknown for the stand-ins' and fakes' apartment objects: a plain count, and the
// last Release deletes the object. The first interface also answers IID_IUnknown
// (and IID_IDispatch, when it derives from IDispatch); a class that answers an
// interface only at times hides answers() with its own.
#pragma once

#include <oaidl.h>
#include <unknwn.h>

#include <type_traits>

namespace hostcom {

template <class Derived, class Primary, class... Others>
class ComClass : public Primary, public Others... {
public:
    ComClass(const ComClass&) = delete;
    ComClass& operator=(const ComClass&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) {
            return E_POINTER;
        }
        *ppv = nullptr;
        if (!static_cast<const Derived*>(this)->answers(riid)) {
            return E_NOINTERFACE;
        }
        if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, __uuidof(Primary)) ||
            (std::is_base_of_v<IDispatch, Primary> && InlineIsEqualGUID(riid, IID_IDispatch))) {
            *ppv = static_cast<Primary*>(this);
        } else {
            ((!*ppv && InlineIsEqualGUID(riid, __uuidof(Others)) ? (*ppv = static_cast<Others*>(this)) : nullptr), ...);
        }
        if (!*ppv) {
            return E_NOINTERFACE;
        }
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

    ULONG references() const { return references_; }
    // Whether the object answers riid now: every listed interface, unless Derived hides this.
    bool answers(REFIID) const { return true; }

protected:
    ComClass() = default;
    ~ComClass() = default;

private:
    ULONG references_ = 0;
};

} // namespace hostcom
