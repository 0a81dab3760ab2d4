// Keys of the instance id index. A key is a copy of an instance id up to its first NUL; two keys
// are one when the OLE Automation comparison under the user default locale, with no flags, finds
// them equal. That comparison is linguistic: a precomposed letter equals its decomposed form and
// ignorable code points do not count, so the hash is taken over the locale's sort key of the text,
// which is the same for any two texts that the comparison finds equal. Each key keeps its sort key
// from the moment it is made; a text looked up has its own computed once, on the stack.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessel {

// A key as the index owns it: the text as a BSTR, for the comparison, and its sort key.
class InstanceIdKey {
public:
    // The text up to its first NUL, a null text giving the empty key. Throws std::bad_alloc, or
    // std::runtime_error when the locale gives no sort key.
    explicit InstanceIdKey(const wchar_t* instanceId);

    const wchar_t* c_str() const { return text_.c_str(); }
    std::wstring_view text() const { return {text_.c_str(), text_.length()}; }
    std::string_view sortKey() const { return sortKey_; }

private:
    ScopedBstr text_;
    std::string sortKey_;
};

// A text looked up in the index, which it refers to without a copy. Its sort key lies in a
// buffer of its own, large enough for any generated instance id.
class InstanceIdProbe {
public:
    // instanceId must outlive the probe. Throws as InstanceIdKey.
    explicit InstanceIdProbe(const wchar_t* instanceId);
    InstanceIdProbe(const InstanceIdProbe&) = delete;
    InstanceIdProbe& operator=(const InstanceIdProbe&) = delete;

    std::wstring_view text() const { return text_; }
    std::string_view sortKey() const { return sortKey_; }

    static constexpr std::size_t kBufferSize = 512;

private:
    std::wstring_view text_;
    std::array<char, kBufferSize> buffer_;
    // The sort keys that do not fit the buffer.
    std::string overflow_;
    std::string_view sortKey_;
};

// The key of an instance id, for insertion. Throws as InstanceIdKey.
InstanceIdKey instanceIdKey(const wchar_t* instanceId);

// Not declared noexcept, so that the index keeps each key's hash beside it and compares keys only
// when their hashes agree, whatever the size of the index.
struct InstanceIdKeyHash {
    using is_transparent = void;
    std::size_t operator()(const InstanceIdKey& key) const;
    std::size_t operator()(const InstanceIdProbe& probe) const;
};

struct InstanceIdKeyEqual {
    using is_transparent = void;
    bool operator()(const InstanceIdKey& left, const InstanceIdKey& right) const;
    bool operator()(const InstanceIdKey& left, const InstanceIdProbe& right) const;
    bool operator()(const InstanceIdProbe& left, const InstanceIdKey& right) const;
};

// Instance id text to the markup id whose metadata carries it; the index owns its keys. It is
// searched with an InstanceIdProbe.
using InstanceIdIndex = std::unordered_map<InstanceIdKey, MarkupId, InstanceIdKeyHash, InstanceIdKeyEqual>;

} // namespace tessel
