/*
 * Creates the forwarding object and handles its COM identity and lifetime. over hands it out only
 * when the inner object answers both interfaces; on failure the local ComPtr releases the
 * half-made one, whose count falls to zero and deletes it.
 */
#include "ForeignMetaData.h"

namespace tessel::bench {

using Microsoft::WRL::ComPtr;

ComPtr<ForeignMetaData> ForeignMetaData::over(IMetaData2* inner)
{
    ComPtr<ForeignMetaData> made(new ForeignMetaData());
    if (!inner || FAILED(inner->QueryInterface(IID_PPV_ARGS(&made->inner_))) ||
        FAILED(inner->QueryInterface(IID_PPV_ARGS(&made->item_)))) {
        return nullptr;
    }
    return made;
}

STDMETHODIMP ForeignMetaData::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) {
        return E_POINTER;
    }
    // IUnknown must give the same pointer at every call, so it goes through IMetaData3 although
    // both bases contain one.
    if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IMetaData2) ||
        InlineIsEqualGUID(riid, IID_IMetaData3)) {
        *ppv = static_cast<IMetaData3*>(this);
    } else if (InlineIsEqualGUID(riid, IID_IIdMapItem)) {
        *ppv = static_cast<IIdMapItem*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ForeignMetaData::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) ForeignMetaData::Release()
{
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

} // namespace tessel::bench
