#include "objectframework/ObservableUtility.h"

#include <cstddef>

namespace ObjectFramework {

ObservableUtility::PropertiesCollector::PropertiesCollector() = default;

void ObservableUtility::PropertiesCollector::expect(std::size_t count)
{
    properties.reserve(properties.size() + count);
}

void ObservableUtility::PropertiesCollector::acceptProperty(KVXToolkit::KVXProperty* property)
{
    const auto position = static_cast<unsigned>(properties.size());
    const KVXToolkit::KVXProperty& copy = properties.emplace_back(*property);
    // try_emplace copies a key only when it is new; a present name keeps its first position. A
    // walk of an index hands the names of a category in order, so their place is tried at the end
    // first.
    auto& names = index.try_emplace(copy.category()).first->second;
    names.try_emplace(names.end(), copy.name(), position);
}

const KVXToolkit::KVXProperty*
ObservableUtility::PropertiesCollector::findProperty(const KVXCore::KVXString& name,
                                                     const KVXCore::KVXString& category) const
{
    const auto names = index.find(category);
    if (names == index.end()) {
        return nullptr;
    }
    const auto entry = names->second.find(name);
    if (entry == names->second.end()) {
        return nullptr;
    }
    return &properties[entry->second];
}

} // namespace ObjectFramework
