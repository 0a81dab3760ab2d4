// A minimal outer object for aggregation tests: it keeps the inner object's
// non-delegating unknown and counts its own references, so a test can see that
// the inner object's interfaces count on the outer one.
#pragma once

#include <unknwn.h>

#include <wrl/client.h>

namespace tessel::test {

class OuterObject final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        if (InlineIsEqualGUID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++count; }
    STDMETHODIMP_(ULONG) Release() override { return --count; }

    Microsoft::WRL::ComPtr<IUnknown> inner;
    ULONG count = 1;
};

} // namespace tessel::test
