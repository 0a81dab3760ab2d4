#include "EarlierPaths.h"

#include "objectframework/ObservableUtility.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel::bench {

using ObjectFramework::ObservableUtility;

namespace {

constexpr std::size_t kEarlierRoom = 32;

ScopedBstr keyOf(const wchar_t* instanceId)
{
    return ScopedBstr(instanceId ? instanceId : L"");
}

} // namespace

ScopedBstr labelAsBefore(TypedInstance* instance)
{
    ObservableUtility::PropertiesCollector collector;
    collector.properties.reserve(kEarlierRoom);
    ObjectFramework::ObservablePropertiesProvider* const provider = &collector;
    ObservableUtility().collectProperties(instance->observable(), provider);
    const KVXToolkit::KVXProperty* label = collector.findProperty(KVXCore::KVXString(L"Label"), KVXCore::KVXString(L""));
    return label ? ScopedBstr(label->value()) : ScopedBstr();
}

void EarlierInstanceIdIndex::add(const wchar_t* instanceId, MarkupId id)
{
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
        return std::hash<std::string_view>{}({});
    }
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
