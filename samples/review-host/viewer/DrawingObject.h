// The viewer's drawing of one markup on the sheet, reduced to what the id map
// needs of it: an IIdMapItem whose Id the map sets. Apartment object with a
// plain count; the map holds it while the markup is mapped.
#pragma once

#include "hostcom/ComClass.h"

#include <Tessel.h>

#include <wrl/client.h>

#include <string>
#include <utility>

namespace demo {

class DrawingObject final : public hostcom::ComClass<DrawingObject, IIdMapItem> {
public:
    // shape is what the drawing shows, such as "Rectangle Cloud".
    static Microsoft::WRL::ComPtr<DrawingObject> create(std::wstring shape);

    const std::wstring& shape() const { return shape_; }

    STDMETHODIMP get_Id(MarkupId* id) override;
    STDMETHODIMP put_Id(MarkupId id) override;

private:
    friend ComClass;
    explicit DrawingObject(std::wstring shape) : shape_(std::move(shape)) {}
    ~DrawingObject() = default;

    MarkupId id_ = 0;
    std::wstring shape_;
};

} // namespace demo
