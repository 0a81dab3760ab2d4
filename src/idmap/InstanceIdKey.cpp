#include "idmap/InstanceIdKey.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessel {

namespace {

// The comparison that decides whether two keys are one.
constexpr LCID kKeyLocale = LOCALE_USER_DEFAULT;
constexpr ULONG kKeyCompareFlags = 0;

} // namespace

ScopedBstr instanceIdKey(const wchar_t* instanceId)
{
    return ScopedBstr(instanceId ? instanceId : L"");
}

std::size_t InstanceIdKeyHash::operator()(const ScopedBstr& key) const
{
    const int length = static_cast<int>(key.length());
    if (length == 0) {
        return std::hash<std::string_view>{}({});
    }
    // The sort key is a byte string, its size counted in bytes.
    const int size = LCMapStringW(kKeyLocale, LCMAP_SORTKEY, key.get(), length, nullptr, 0);
    if (size <= 0) {
        throw std::runtime_error("no sort key for an instance id");
    }
    std::string sortKey(static_cast<std::size_t>(size), '\0');
    if (LCMapStringW(kKeyLocale, LCMAP_SORTKEY, key.get(), length, reinterpret_cast<wchar_t*>(sortKey.data()),
                     size) != size) {
        throw std::runtime_error("no sort key for an instance id");
    }
    return std::hash<std::string_view>{}(sortKey);
}

bool InstanceIdKeyEqual::operator()(const ScopedBstr& left, const ScopedBstr& right) const
{
    return VarBstrCmp(left.get(), right.get(), kKeyLocale, kKeyCompareFlags) == VARCMP_EQ;
}

} // namespace tessel
