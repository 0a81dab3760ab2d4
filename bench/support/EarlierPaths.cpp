/*
 * Reads an instance's label by gathering its properties in a local collector and looking one up,
 * and maps instance ids to markup ids by locale-aware text comparison. collectProperties hands the
 * properties to the collector, whose index by category and then name holds positions in its list.
 * In the id index Hash and Equal must agree on which texts are equal, so both work with the
 * default user locale.
 */
#include "EarlierPaths.h"

#include "objectframework/ObservableUtility.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessel::bench {

using ObjectFramework::ObservableUtility;

namespace {

constexpr std::size_t kEarlierRoom = 32;

// A null id becomes an empty text, so null and empty ids share one entry.
ScopedBstr keyOf(const wchar_t* instanceId)
{
    return ScopedBstr(instanceId ? instanceId : L"");
}

// The collector as it was: room for 32 copies at first, growing as more arrive, and each name
// placed in the index by a search from its root.
class EarlierCollector final : public ObjectFramework::ObservablePropertiesProvider {
public:
    EarlierCollector() { properties.reserve(kEarlierRoom); }

    void acceptProperty(KVXToolkit::KVXProperty* property) override
    {
        // Positions are stored rather than pointers because the list may move its elements as it
        // grows; the third property gets position 2.
        const auto position = static_cast<unsigned>(properties.size());
        const KVXToolkit::KVXProperty& copy = properties.emplace_back(*property);
        // try_emplace keeps the first position for a category and name; a later duplicate is
        // stored in properties but not found by findProperty.
        index.try_emplace(copy.category()).first->second.try_emplace(copy.name(), position);
    }

    const KVXToolkit::KVXProperty* findProperty(const KVXCore::KVXString& name,
                                                const KVXCore::KVXString& category) const
    {
        const auto names = index.find(category);
        if (names == index.end()) {
            return nullptr;
        }
        const auto entry = names->second.find(name);
        return entry == names->second.end() ? nullptr : &properties[entry->second];
    }

    std::vector<KVXToolkit::KVXProperty> properties;
    std::map<KVXCore::KVXString, std::map<KVXCore::KVXString, unsigned>> index;
};

} // namespace

ScopedBstr labelAsBefore(TypedInstance* instance)
{
    EarlierCollector collector;
    ObservableUtility().collectProperties(instance->observable(), &collector);
    const KVXToolkit::KVXProperty* label =
        collector.findProperty(KVXCore::KVXString(L"Label"), KVXCore::KVXString(L""));
    return label ? ScopedBstr(label->value()) : ScopedBstr();
}

void EarlierInstanceIdIndex::add(const wchar_t* instanceId, MarkupId id)
{
    // A repeated id takes the newer markup id.
    index_.insert_or_assign(keyOf(instanceId), id);
}

std::optional<MarkupId> EarlierInstanceIdIndex::find(BSTR instanceId) const
{
    const auto found = index_.find(keyOf(instanceId));
    if (found == index_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::size_t EarlierInstanceIdIndex::Hash::operator()(const ScopedBstr& key) const
{
    const int length = static_cast<int>(key.length());
    if (length == 0) {
        // LCMapStringW fails on a length of zero, so empty keys get a fixed hash.
        return std::hash<std::string_view>{}({});
    }
    // The first call asks for the size, which for a sort key is in bytes, hence the byte string.
    const int size = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, key.get(), length, nullptr, 0);
    if (size <= 0) {
        throw std::runtime_error("no sort key");
    }
    std::string sortKey(static_cast<std::size_t>(size), '\0');
    if (LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY, key.get(), length, reinterpret_cast<wchar_t*>(sortKey.data()),
                     size) != size) {
        throw std::runtime_error("no sort key");
    }
    return std::hash<std::string_view>{}(sortKey);
}

bool EarlierInstanceIdIndex::Equal::operator()(const ScopedBstr& left, const ScopedBstr& right) const
{
    return VarBstrCmp(left.get(), right.get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

} // namespace tessel::bench
