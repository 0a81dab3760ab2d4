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

// Instance id text to the markup id whose metadata carries it; the index owns its keys. A text
// that is exactly a key's is found by its code units alone; any other is looked up by its sort key,
// worked out once.
class InstanceIdIndex {
public:
    using Keys = std::unordered_map<InstanceIdKey, MarkupId, InstanceIdKeyHash, InstanceIdKeyEqual>;

    // A key already present keeps its text and takes the id. Throws as InstanceIdKey.
    void insert_or_assign(InstanceIdKey key, MarkupId id);
    // The number of keys removed, 0 or 1.
    std::size_t erase(const InstanceIdKey& key);
    void clear();

    // The markup id of an instance id (up to its first NUL), or null. Throws as InstanceIdKey.
    const MarkupId* find(const wchar_t* instanceId) const;

    Keys::const_iterator begin() const { return keys_.begin(); }
    Keys::const_iterator end() const { return keys_.end(); }
    std::size_t size() const { return keys_.size(); }

private:
    // Not declared noexcept, so that each entry keeps its hash and only an entry of the same hash
    // has its text compared.
    struct ExactHash {
        std::size_t operator()(std::wstring_view text) const;
    };

    Keys keys_;
    // The code units of every key, which stay in place while it is indexed, and its markup id.
    std::unordered_map<std::wstring_view, MarkupId, ExactHash> exact_;
};

} // namespace tessel
