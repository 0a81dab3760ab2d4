// Reads the toolkit's property iterators into vectors, deleting the iterator.
#pragma once

#include "contracts/kvx/KVXChainedSkipList.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXProperty.h"

#include <memory>
#include <string>
#include <vector>

namespace kvxtest {

inline std::vector<const KVXToolkit::KVXProperty*> walk(KVXCore::KVXIterator<KVXToolkit::KVXProperty*>* iterator)
{
    std::vector<const KVXToolkit::KVXProperty*> properties;
    const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> owned(iterator);
    for (; owned && owned->valid(); owned->next()) {
        properties.push_back(owned->get());
    }
    return properties;
}

inline std::vector<const KVXToolkit::KVXProperty*> walk(KVXCore::KVXChainedSkipList::Iterator* iterator)
{
    std::vector<const KVXToolkit::KVXProperty*> properties;
    const std::unique_ptr<KVXCore::KVXChainedSkipList::Iterator> owned(iterator);
    for (; owned && owned->valid(); owned->next()) {
        properties.push_back(owned->value());
    }
    return properties;
}

// "category/name=value" of each property, for readable comparisons.
inline std::vector<std::wstring> describe(const std::vector<const KVXToolkit::KVXProperty*>& properties)
{
    std::vector<std::wstring> texts;
    for (const KVXToolkit::KVXProperty* property : properties) {
        if (!property) {
            texts.push_back(L"(null)");
            continue;
        }
        const wchar_t* category = property->category();
        const wchar_t* name = property->name();
        const wchar_t* value = property->value();
        texts.push_back(std::wstring(category ? category : L"") + L"/" + (name ? name : L"") + L"=" +
                        (value ? value : L""));
    }
    return texts;
}

} // namespace kvxtest
