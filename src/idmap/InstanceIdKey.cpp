#include "idmap/InstanceIdKey.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace tessel {

namespace {

// The comparison that decides whether two keys are one.
constexpr LCID kKeyLocale = LOCALE_USER_DEFAULT;
constexpr ULONG kKeyCompareFlags = 0;

// The text of an instance id up to its first NUL.
std::wstring_view keyText(const wchar_t* instanceId)
{
    return instanceId ? std::wstring_view(instanceId) : std::wstring_view();
}

// The sort key of text, written into buffer when it fits and into overflow otherwise. The empty
// text has the empty sort key, which no other text has. Throws std::bad_alloc, or
// std::runtime_error when the locale gives no sort key.
std::string_view sortKeyOf(std::wstring_view text, char* buffer, std::size_t bufferSize, std::string& overflow)
{
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // The sort key is a byte string, its size counted in bytes.
    const int written = LCMapStringW(kKeyLocale, LCMAP_SORTKEY, text.data(), length, reinterpret_cast<wchar_t*>(buffer),
                                     static_cast<int>(bufferSize));
    if (written > 0) {
        return {buffer, static_cast<std::size_t>(written)};
    }
    const int size = LCMapStringW(kKeyLocale, LCMAP_SORTKEY, text.data(), length, nullptr, 0);
    if (size <= 0) {
        throw std::runtime_error("no sort key for an instance id");
    }
    overflow.assign(static_cast<std::size_t>(size), '\0');
    if (LCMapStringW(kKeyLocale, LCMAP_SORTKEY, text.data(), length, reinterpret_cast<wchar_t*>(overflow.data()),
                     size) != size) {
        throw std::runtime_error("no sort key for an instance id");
    }
    return overflow;
}

// The same code units are always equal under the comparison; texts with different sort keys
// never are. Other texts with equal sort keys are left to the comparison itself.
bool sameKey(std::wstring_view leftText, std::string_view leftSortKey, std::wstring_view rightText,
             std::string_view rightSortKey)
{
    if (leftText == rightText) {
        return true;
    }
    if (leftSortKey != rightSortKey) {
        return false;
    }
    const ScopedBstr left(leftText.data(), static_cast<UINT>(leftText.size()));
    const ScopedBstr right(rightText.data(), static_cast<UINT>(rightText.size()));
    return VarBstrCmp(left.get(), right.get(), kKeyLocale, kKeyCompareFlags) == VARCMP_EQ;
}

} // namespace

InstanceIdKey::InstanceIdKey(const wchar_t* instanceId)
{
    const std::wstring_view text = keyText(instanceId);
    text_ = ScopedBstr(text.data() ? text.data() : L"", static_cast<UINT>(text.size()));
    std::array<char, InstanceIdProbe::kBufferSize> buffer;
    const std::string_view sortKey = sortKeyOf(text, buffer.data(), buffer.size(), sortKey_);
    if (sortKey.data() != sortKey_.data()) {
        sortKey_.assign(sortKey);
    }
}

InstanceIdProbe::InstanceIdProbe(const wchar_t* instanceId)
    : text_(keyText(instanceId)), sortKey_(sortKeyOf(text_, buffer_.data(), buffer_.size(), overflow_))
{
}

InstanceIdKey instanceIdKey(const wchar_t* instanceId)
{
    return InstanceIdKey(instanceId);
}

std::size_t InstanceIdKeyHash::operator()(const InstanceIdKey& key) const
{
    return std::hash<std::string_view>{}(key.sortKey());
}

std::size_t InstanceIdKeyHash::operator()(const InstanceIdProbe& probe) const
{
    return std::hash<std::string_view>{}(probe.sortKey());
}

bool InstanceIdKeyEqual::operator()(const InstanceIdKey& left, const InstanceIdKey& right) const
{
    return sameKey(left.text(), left.sortKey(), right.text(), right.sortKey());
}

bool InstanceIdKeyEqual::operator()(const InstanceIdKey& left, const InstanceIdProbe& right) const
{
    return sameKey(left.text(), left.sortKey(), right.text(), right.sortKey());
}

bool InstanceIdKeyEqual::operator()(const InstanceIdProbe& left, const InstanceIdKey& right) const
{
    return sameKey(left.text(), left.sortKey(), right.text(), right.sortKey());
}

void InstanceIdIndex::insert_or_assign(InstanceIdKey key, MarkupId id)
{
    const auto [entry, inserted] = keys_.insert_or_assign(std::move(key), id);
    try {
        exact_.insert_or_assign(entry->first.text(), id);
    } catch (...) {
        if (inserted) {
            keys_.erase(entry);
        }
        throw;
    }
}

std::size_t InstanceIdIndex::erase(const InstanceIdKey& key)
{
    const auto entry = keys_.find(key);
    if (entry == keys_.end()) {
        return 0;
    }
    exact_.erase(entry->first.text());
    keys_.erase(entry);
    return 1;
}

void InstanceIdIndex::clear()
{
    exact_.clear();
    keys_.clear();
}

std::size_t InstanceIdIndex::ExactHash::operator()(std::wstring_view text) const
{
    return std::hash<std::wstring_view>{}(text);
}

const MarkupId* InstanceIdIndex::find(const wchar_t* instanceId) const
{
    // Only one key of each set of equal texts is ever present, so a key of these very code units
    // is the one the comparison would find.
    if (const auto same = exact_.find(keyText(instanceId)); same != exact_.end()) {
        return &same->second;
    }
    const auto equal = keys_.find(InstanceIdProbe(instanceId));
    return equal == keys_.end() ? nullptr : &equal->second;
}

} // namespace tessel
