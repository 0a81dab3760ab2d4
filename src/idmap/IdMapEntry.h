// What one markup id is mapped to. Each field that is set holds exactly one reference, which
// replacing or clearing the field, or freeing the entry, gives back.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <memory>
#include <unordered_map>

namespace tessel {

struct IdMapEntry {
    Microsoft::WRL::ComPtr<IIdMapItem> drawObject;
    Microsoft::WRL::ComPtr<IMetaData2> metaData;
    // The key under which the metadata's instance id was indexed, or null; unmap removes it
    // when the metadata can no longer tell its instance id.
    ScopedBstr indexedInstanceId;
};

// Markup id (always greater than 0) to its entry; the map owns the entries.
using IdMap = std::unordered_map<MarkupId, std::unique_ptr<IdMapEntry>>;

} // namespace tessel
