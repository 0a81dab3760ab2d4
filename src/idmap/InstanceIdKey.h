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
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// The hash and the equality of keys by which the index finds a key that is not given in its exact
// code units: any two keys that the equality finds one have the same hash.
struct InstanceIdKeyHash {
    std::size_t operator()(std::string_view sortKey) const;
    std::size_t operator()(const InstanceIdKey& key) const;
    std::size_t operator()(const InstanceIdProbe& probe) const;
};

struct InstanceIdKeyEqual {
    bool operator()(std::wstring_view leftText, std::string_view leftSortKey, std::wstring_view rightText,
                    std::string_view rightSortKey) const;
    bool operator()(const InstanceIdKey& left, const InstanceIdKey& right) const;
    bool operator()(const InstanceIdKey& left, const InstanceIdProbe& right) const;
    bool operator()(const InstanceIdProbe& left, const InstanceIdKey& right) const;
};

// Instance id text to the markup id whose metadata carries it; the index owns copies of its keys.
// It is flat: each key's text (NUL-terminated) and sort key lie together, with its markup id, in
// one record of a few large blocks, and two open-addressing tables of (hash, record) pairs lead to
// the records, one by the hash of the code units and one by the hash of the sort key. A text that
// is exactly a key's is found through the first table, touching its slot and the record; any other
// is looked up by its sort key, worked out once, through the second.
class InstanceIdIndex {
public:
    InstanceIdIndex() = default;
    InstanceIdIndex(const InstanceIdIndex&) = delete;
    InstanceIdIndex& operator=(const InstanceIdIndex&) = delete;

    // A key already present keeps its text and takes the id. Throws std::bad_alloc.
    void insert_or_assign(const InstanceIdKey& key, MarkupId id);
    // The number of keys removed, 0 or 1.
    std::size_t erase(const InstanceIdKey& key);
    void clear();

    // The markup id of an instance id (up to its first NUL), or null. Throws as InstanceIdKey.
    const MarkupId* find(const wchar_t* instanceId) const;

    // Calls visit(text, id) for every key, text NUL-terminated, in no particular order.
    template <class Visit>
    void forEach(Visit&& visit) const
    {
        for (const Slot& slot : exact_) {
            if (slot.record != kNoRecord) {
                const Record& record = recordAt(slot.record);
                visit(record.text(), record.id);
            }
        }
    }

    std::size_t size() const { return size_; }
    // The bytes the index holds: its blocks and tables.
    std::size_t bytes() const;
    // Of those, the bytes of the keys' texts and sort keys.
    std::size_t keyBytes() const { return keyBytes_; }

private:
    struct Record {
        MarkupId id;
        std::uint32_t textLength;
        std::uint32_t sortKeyLength;

        const wchar_t* text() const { return reinterpret_cast<const wchar_t*>(this + 1); }
        std::wstring_view textView() const { return {text(), textLength}; }
        std::string_view sortKey() const
        {
            return {reinterpret_cast<const char*>(text() + textLength + 1), sortKeyLength};
        }
    };
    struct Slot {
        std::uint32_t hash;
        std::uint32_t record;
    };
    struct Block {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size;
    };
    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFFu;

    static std::size_t recordSize(std::size_t textLength, std::size_t sortKeyLength);
    // A copy of the key at the end of the blocks; its handle. Throws std::bad_alloc.
    static std::uint32_t appendTo(std::vector<Block>& blocks, std::size_t& used, std::wstring_view text,
                                  std::string_view sortKey, MarkupId id);
    static void placeIn(std::vector<Slot>& table, std::uint32_t hash, std::uint32_t record);
    static void removeFrom(std::vector<Slot>& table, std::uint32_t hash, std::uint32_t record);
    const Record& recordAt(std::uint32_t handle) const;
    Record& recordAt(std::uint32_t handle);
    // The handle of the key of exactly these code units, or kNoRecord.
    std::uint32_t locateExact(std::wstring_view text, std::uint32_t hash) const;
    // The handle of a key that the comparison finds equal to text, or kNoRecord.
    std::uint32_t locateBySortKey(std::wstring_view text, std::string_view sortKey) const;
    // The key's own code units first, then by its sort key.
    std::uint32_t locate(const InstanceIdKey& key) const;
    // New tables of tableSize slots; the records are copied into fresh blocks first when some
    // were erased. Throws std::bad_alloc, leaving the index as it was.
    void rebuild(std::size_t tableSize);

    std::vector<Block> blocks_;
    // Bytes used in the last block.
    std::size_t used_ = 0;
    std::vector<Slot> exact_;
    std::vector<Slot> sorted_;
    std::size_t size_ = 0;
    std::size_t keyBytes_ = 0;
    // Bytes of the records erased since the blocks were last laid out.
    std::size_t erasedBytes_ = 0;
};

} // namespace tessel
