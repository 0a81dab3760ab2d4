// IIdMapItem for objects that the identity map numbers: the markup id is a
// plain stored value.
#pragma once

#include "Tessel.h"

namespace tessel {

class CIdMapItemImpl : public IIdMapItem {
public:
    STDMETHODIMP get_Id(MarkupId* pId) override
    {
        if (!pId) {
            return E_POINTER;
        }
        *pId = markupId;
        return S_OK;
    }

    STDMETHODIMP put_Id(MarkupId id) override
    {
        markupId = id;
        return S_OK;
    }

protected:
    MarkupId markupId = 0;
};

} // namespace tessel
