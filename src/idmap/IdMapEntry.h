// What one markup id is mapped to. Each field that is set holds exactly one reference, which
// replacing or clearing the field, or freeing the entry, gives back.
#pragma once

#include "Tessel.h"

#include <wrl/client.h>

#include <memory>
#include <unordered_map>

namespace tessel {

struct IdMapEntry {
    Microsoft::WRL::ComPtr<IIdMapItem> drawObject;
    Microsoft::WRL::ComPtr<IMetaData2> metaData;
};

// Markup id (always greater than 0) to its entry; the map owns the entries.
using IdMap = std::unordered_map<MarkupId, std::unique_ptr<IdMapEntry>>;

} // namespace tessel
