// The viewer's drawing of one markup, as the id map sees it (IIdMapItem).
#include "viewer/DrawingObject.h"

namespace demo {

Microsoft::WRL::ComPtr<DrawingObject> DrawingObject::create(std::wstring shape)
{
    return Microsoft::WRL::ComPtr<DrawingObject>(new DrawingObject(std::move(shape)));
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
