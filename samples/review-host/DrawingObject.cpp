/*
 * A COM object that counts its references, holds one markup id and answers as IUnknown and
 * IIdMapItem. The last Release deletes it, so it must live on the heap, where create puts it.
 */
#include "DrawingObject.h"

namespace demo {

Microsoft::WRL::ComPtr<DrawingObject> DrawingObject::create(std::wstring shape)
{
    return Microsoft::WRL::ComPtr<DrawingObject>(new DrawingObject(std::move(shape)));
}

STDMETHODIMP DrawingObject::QueryInterface(REFIID riid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!InlineIsEqualGUID(riid, IID_IUnknown) && !InlineIsEqualGUID(riid, __uuidof(IIdMapItem))) {
        return E_NOINTERFACE;
    }
    *object = static_cast<IIdMapItem*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) DrawingObject::AddRef()
{
    return ++references_;
}

STDMETHODIMP_(ULONG) DrawingObject::Release()
{
    // The count goes into a local because the members are gone once delete this has run.
    const ULONG left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

STDMETHODIMP DrawingObject::get_Id(MarkupId* id)
{
    if (!id) {
        return E_POINTER;
    }
    *id = id_;
    return S_OK;
}

STDMETHODIMP DrawingObject::put_Id(MarkupId id)
{
    id_ = id;
    return S_OK;
}

} // namespace demo
