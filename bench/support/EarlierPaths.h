// Two of the module's paths as they were before they were made cheaper, kept as yardsticks of
// the benchmark: a record read whose collector grows as the properties arrive, and an instance id
// index that works out the sort keys of both texts, and copies the one looked up, at every lookup.
#pragma once

#include "com/Scoped.h"

#include "contracts/host/TypedInstance.h"

#include "Tessel.h"

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace tessel::bench {

// The "Label" of an instance as its getter read it: every property copied into the collector as
// it was, which starts with room for 32 and grows, then the first of the name picked.
ScopedBstr labelAsBefore(TypedInstance* instance);

class EarlierInstanceIdIndex {
public:
    void add(const wchar_t* instanceId, MarkupId id);
    std::optional<MarkupId> find(BSTR instanceId) const;

private:
    struct Hash {
        std::size_t operator()(const ScopedBstr& key) const;
    };
    struct Equal {
        bool operator()(const ScopedBstr& left, const ScopedBstr& right) const;
    };
    std::unordered_map<ScopedBstr, MarkupId, Hash, Equal> index_;
};

} // namespace tessel::bench
