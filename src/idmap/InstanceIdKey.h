// Keys of the instance id index. A key is a copy of an instance id up to its first NUL; two keys
// are one when the OLE Automation comparison under the user default locale, with no flags, finds
// them equal. That comparison is linguistic: a precomposed letter equals its decomposed form and
// ignorable code points do not count, so the hash is taken over the locale's sort key of the text,
// which is the same for any two texts that the comparison finds equal.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

#include <cstddef>
#include <unordered_map>

namespace tessel {

// The key of an instance id: the text up to its first NUL, a null text giving the empty key.
// Throws std::bad_alloc.
ScopedBstr instanceIdKey(const wchar_t* instanceId);

struct InstanceIdKeyHash {
    // Throws std::bad_alloc, or std::runtime_error when the locale gives no sort key.
    std::size_t operator()(const ScopedBstr& key) const;
};

struct InstanceIdKeyEqual {
    bool operator()(const ScopedBstr& left, const ScopedBstr& right) const;
};

// Instance id text to the markup id whose metadata carries it; the index owns its keys.
using InstanceIdIndex = std::unordered_map<ScopedBstr, MarkupId, InstanceIdKeyHash, InstanceIdKeyEqual>;

} // namespace tessel
