/*
 * Keeps the instances in a vector of owning pointers and looks them up by linear search, either by
 * address or by id.
 */
#include "samplehost/SampleDocument.h"

#include <algorithm>

namespace samplehost {

SampleInstance& SampleDocument::add(ObservableKind kind, const std::wstring& instanceId)
{
    // Each instance has its own heap allocation, so the returned reference survives later growth
    // of the vector.
    return *instances_.emplace_back(std::make_unique<SampleInstance>(kind, instanceId));
}

bool SampleDocument::remove(const TypedInstance* instance)
{
    // Only addresses are compared; the pointer passed in is never dereferenced, and null is simply
    // not found.
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [instance](const auto& held) { return held.get() == instance; });
    if (found == instances_.end()) {
        return false;
    }
    instances_.erase(found);
    return true;
}

bool SampleDocument::contains(const TypedInstance* instance) const
{
    return std::any_of(instances_.begin(), instances_.end(),
                       [instance](const auto& held) { return held.get() == instance; });
}

SampleInstance* SampleDocument::find(std::wstring_view instanceId) const
{
    // Ids are not checked for duplicates when added, so the earliest match wins.
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [instanceId](const auto& held) { return held->instanceId() == instanceId; });
    return found == instances_.end() ? nullptr : found->get();
}

} // namespace samplehost
