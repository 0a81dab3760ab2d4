// Where a metadata object announces what happens to its markup. The factory that
// made the object implements it and posts each announcement to the listeners of
// the host's dispatcher; the metadata object never learns more of the factory.
#pragma once

#include <windows.h>

class TypedInstance;

namespace tessel {

class MarkupAnnouncer {
public:
    virtual HRESULT postMarkupCreated(TypedInstance* instance) = 0;
    virtual HRESULT postMarkupModified(TypedInstance* instance) = 0;
    virtual HRESULT postMarkupDeleted(TypedInstance* instance) = 0;
    virtual HRESULT postObjectsPicked(TypedInstance* instance) = 0;

protected:
    ~MarkupAnnouncer() = default;
};

} // namespace tessel
