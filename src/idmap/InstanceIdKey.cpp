/*
 * Maps instance id text to markup ids, treating texts that the locale's comparison finds equal as
 * one key. A lookup probes one table by the hash of the raw code units, and only on a miss probes
 * a second by the hash of the sort key, where the comparison confirms a match. Both tables hold
 * handles to the same records, which stay where they were appended until a rebuild copies them.
 * Insertion and removal must therefore change both tables together, along with the counters that
 * decide when to grow, compact or free.
 */
#include "idmap/InstanceIdKey.h"

#include <algorithm>
#include <functional>
#include <new>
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
    // LCMapStringW fails on a source length of 0, so the empty text is answered here and never
    // reaches the throws below.
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // The sort key is a byte string, its size counted in bytes.
    const int written = LCMapStringW(kKeyLocale, LCMAP_SORTKEY, text.data(), length, reinterpret_cast<wchar_t*>(buffer),
                                     static_cast<int>(bufferSize));
    // A result of 0 also means that the buffer was too small, so the next call asks for the size
    // alone; only if that fails too is there no sort key.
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
    // VarBstrCmp takes BSTRs, so both texts are copied, but only when the code units differ and
    // the sort keys agree.
    const ScopedBstr left(leftText.data(), static_cast<UINT>(leftText.size()));
    const ScopedBstr right(rightText.data(), static_cast<UINT>(rightText.size()));
    return VarBstrCmp(left.get(), right.get(), kKeyLocale, kKeyCompareFlags) == VARCMP_EQ;
}

} // namespace

InstanceIdKey::InstanceIdKey(const wchar_t* instanceId)
{
    const std::wstring_view text = keyText(instanceId);
    // A null instance id gives a view whose data is null, so an empty literal with length 0 takes
    // its place.
    text_ = ScopedBstr(text.data() ? text.data() : L"", static_cast<UINT>(text.size()));
    std::array<char, InstanceIdProbe::kBufferSize> buffer;
    const std::string_view sortKey = sortKeyOf(text, buffer.data(), buffer.size(), sortKey_);
    // A sort key too long for the buffer was written straight into sortKey_, and the view already
    // points there. Otherwise it lies in the local buffer, or is empty, and is copied before the
    // buffer goes.
    if (sortKey.data() != sortKey_.data()) {
        sortKey_.assign(sortKey);
    }
}

// Members are initialized in the order of their declaration, so sortKey_ must stay declared last:
// sortKeyOf reads text_ and writes into buffer_ or overflow_, which must exist by then.
InstanceIdProbe::InstanceIdProbe(const wchar_t* instanceId)
    : text_(keyText(instanceId)), sortKey_(sortKeyOf(text_, buffer_.data(), buffer_.size(), overflow_))
{
}

InstanceIdKey instanceIdKey(const wchar_t* instanceId)
{
    return InstanceIdKey(instanceId);
}

std::size_t InstanceIdKeyHash::operator()(std::string_view sortKey) const
{
    return std::hash<std::string_view>{}(sortKey);
}

std::size_t InstanceIdKeyHash::operator()(const InstanceIdKey& key) const
{
    return (*this)(key.sortKey());
}

std::size_t InstanceIdKeyHash::operator()(const InstanceIdProbe& probe) const
{
    return (*this)(probe.sortKey());
}

bool InstanceIdKeyEqual::operator()(std::wstring_view leftText, std::string_view leftSortKey,
                                    std::wstring_view rightText, std::string_view rightSortKey) const
{
    return sameKey(leftText, leftSortKey, rightText, rightSortKey);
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

namespace {

// Records are taken from blocks of this size; a larger one has a block of its own. A record's
// handle is its block's number in the upper half and its offset in the lower.
constexpr std::size_t kBlockSize = std::size_t{1} << 16;
// Block numbers stop at 0xFFFE, so no handle can equal kNoRecord, whose upper half is 0xFFFF.
constexpr std::size_t kMaxBlocks = 0xFFFF;
constexpr std::size_t kRecordAlignment = 4;
// Table sizes must be powers of two, because a hash is reduced to a slot with size - 1 as a mask;
// growth doubles this size and keeps that true.
constexpr std::size_t kFirstTableSize = 16;

// The tables are kept at most seven eighths full.
bool tooFull(std::size_t entries, std::size_t tableSize)
{
    // With 16 slots, 14 entries pass (112 is not above 112) and 15 do not (120 is). A free slot
    // thus remains in each table; without one, a probe for an absent key would never end.
    return entries * 8 > tableSize * 7;
}

std::uint32_t folded(std::size_t hash)
{
    if constexpr (sizeof(hash) > sizeof(std::uint32_t)) {
        return static_cast<std::uint32_t>(hash ^ (static_cast<std::uint64_t>(hash) >> 32));
    } else {
        return static_cast<std::uint32_t>(hash);
    }
}

std::uint32_t textHash(std::wstring_view text)
{
    return folded(std::hash<std::wstring_view>{}(text));
}

std::uint32_t sortKeyHash(std::string_view sortKey)
{
    return folded(InstanceIdKeyHash{}(sortKey));
}

} // namespace

std::size_t InstanceIdIndex::recordSize(std::size_t textLength, std::size_t sortKeyLength)
{
    const std::size_t size = sizeof(Record) + (textLength + 1) * sizeof(wchar_t) + sortKeyLength;
    return (size + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
}

// Handle 0x00020010 is block 2, offset 16. The reference survives growth of blocks_, which moves
// only the pointers to the bytes, but not clear or a rebuild that copies the records.
const InstanceIdIndex::Record& InstanceIdIndex::recordAt(std::uint32_t handle) const
{
    return *reinterpret_cast<const Record*>(blocks_[handle >> 16].bytes.get() + (handle & 0xFFFFu));
}

InstanceIdIndex::Record& InstanceIdIndex::recordAt(std::uint32_t handle)
{
    return *reinterpret_cast<Record*>(blocks_[handle >> 16].bytes.get() + (handle & 0xFFFFu));
}

std::uint32_t InstanceIdIndex::appendTo(std::vector<Block>& blocks, std::size_t& used, std::wstring_view text,
                                        std::string_view sortKey, MarkupId id)
{
    const std::size_t size = recordSize(text.size(), sortKey.size());
    if (blocks.empty() || used + size > blocks.back().size) {
        if (blocks.size() >= kMaxBlocks) {
            throw std::bad_alloc();
        }
        // A record above 65536 bytes gets a block of exactly its size and sits at offset 0; the
        // next record finds no room there and opens another block. Every offset therefore fits the
        // lower 16 bits of a handle.
        const std::size_t blockSize = std::max(kBlockSize, size);
        blocks.push_back({std::unique_ptr<std::byte[]>(new std::byte[blockSize]), blockSize});
        used = 0;
    }
    std::byte* const at = blocks.back().bytes.get() + used;
    auto* const record =
        new (at) Record{id, static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(sortKey.size())};
    auto* const textAt = const_cast<wchar_t*>(record->text());
    text.copy(textAt, text.size());
    textAt[text.size()] = L'\0';
    sortKey.copy(reinterpret_cast<char*>(textAt + text.size() + 1), sortKey.size());
    const auto handle = static_cast<std::uint32_t>(((blocks.size() - 1) << 16) | used);
    used += size;
    return handle;
}

void InstanceIdIndex::placeIn(std::vector<Slot>& table, std::uint32_t hash, std::uint32_t record)
{
    const std::size_t mask = table.size() - 1;
    std::size_t at = hash & mask;
    while (table[at].record != kNoRecord) {
        at = (at + 1) & mask;
    }
    table[at] = {hash, record};
}

// Closes the gap instead of leaving a marker, because lookups stop at the first empty slot and
// would miss the keys behind it. The record must be in the table, as the first loop ends only on
// finding it.
void InstanceIdIndex::removeFrom(std::vector<Slot>& table, std::uint32_t hash, std::uint32_t record)
{
    const std::size_t mask = table.size() - 1;
    std::size_t hole = hash & mask;
    while (table[hole].record != record) {
        hole = (hole + 1) & mask;
    }
    // Each later slot of the run moves into the hole unless its own place lies after the hole.
    std::size_t next = hole;
    for (;;) {
        table[hole].record = kNoRecord;
        for (;;) {
            next = (next + 1) & mask;
            if (table[next].record == kNoRecord) {
                return;
            }
            const std::size_t home = table[next].hash & mask;
            // A slot stays when its home lies after the hole and no later than the slot itself,
            // counting around the table's end. With 16 slots, hole 14 and next 1, a home of 15
            // stays, while a home of 13 moves, since its probe would stop at the hole.
            const bool staysPut = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!staysPut) {
                break;
            }
        }
        table[hole] = table[next];
        hole = next;
    }
}

std::uint32_t InstanceIdIndex::locateExact(std::wstring_view text, std::uint32_t hash) const
{
    // An empty index may have no tables at all, and the mask taken from their size would then
    // wrap.
    if (size_ == 0) {
        return kNoRecord;
    }
    const std::size_t mask = exact_.size() - 1;
    for (std::size_t at = hash & mask; exact_[at].record != kNoRecord; at = (at + 1) & mask) {
        if (exact_[at].hash == hash && recordAt(exact_[at].record).textView() == text) {
            return exact_[at].record;
        }
    }
    return kNoRecord;
}

std::uint32_t InstanceIdIndex::locateBySortKey(std::wstring_view text, std::string_view sortKey) const
{
    if (size_ == 0) {
        return kNoRecord;
    }
    const std::uint32_t hash = sortKeyHash(sortKey);
    const std::size_t mask = sorted_.size() - 1;
    for (std::size_t at = hash & mask; sorted_[at].record != kNoRecord; at = (at + 1) & mask) {
        if (sorted_[at].hash != hash) {
            continue;
        }
        const Record& record = recordAt(sorted_[at].record);
        if (InstanceIdKeyEqual{}(record.textView(), record.sortKey(), text, sortKey)) {
            return sorted_[at].record;
        }
    }
    return kNoRecord;
}

std::uint32_t InstanceIdIndex::locate(const InstanceIdKey& key) const
{
    const std::uint32_t same = locateExact(key.text(), textHash(key.text()));
    return same != kNoRecord ? same : locateBySortKey(key.text(), key.sortKey());
}

void InstanceIdIndex::rebuild(std::size_t tableSize)
{
    std::vector<Slot> exact(tableSize, Slot{0, kNoRecord});
    std::vector<Slot> sorted(tableSize, Slot{0, kNoRecord});
    // With nothing erased, the records stay put and their handles are used again; otherwise the
    // live ones are copied, which drops the erased ones.
    const bool relay = erasedBytes_ != 0;
    std::vector<Block> blocks;
    std::size_t used = 0;
    for (const Slot& slot : exact_) {
        if (slot.record == kNoRecord) {
            continue;
        }
        const Record& record = recordAt(slot.record);
        const std::uint32_t handle =
            relay ? appendTo(blocks, used, record.textView(), record.sortKey(), record.id) : slot.record;
        placeIn(exact, slot.hash, handle);
        placeIn(sorted, sortKeyHash(record.sortKey()), handle);
    }
    // The members change only from here on, by swaps that do not throw, after every allocation has
    // succeeded.
    exact_.swap(exact);
    sorted_.swap(sorted);
    if (relay) {
        blocks_.swap(blocks);
        used_ = used;
        erasedBytes_ = 0;
    }
}

void InstanceIdIndex::insert_or_assign(const InstanceIdKey& key, MarkupId id)
{
    if (const std::uint32_t present = locate(key); present != kNoRecord) {
        recordAt(present).id = id;
        return;
    }
    // Growth comes before the record is appended, so that a failed allocation in either step
    // leaves the set of keys as it was, and the two placements below find a free slot and need no
    // memory.
    if (exact_.empty() || tooFull(size_ + 1, exact_.size())) {
        rebuild(exact_.empty() ? kFirstTableSize : exact_.size() * 2);
    }
    const std::uint32_t record = appendTo(blocks_, used_, key.text(), key.sortKey(), id);
    placeIn(exact_, textHash(key.text()), record);
    placeIn(sorted_, sortKeyHash(key.sortKey()), record);
    ++size_;
    keyBytes_ += key.text().size() * sizeof(wchar_t) + key.sortKey().size();
}

std::size_t InstanceIdIndex::erase(const InstanceIdKey& key)
{
    const std::uint32_t present = locate(key);
    if (present == kNoRecord) {
        return 0;
    }
    // The record's own text, which may differ from the key's.
    const Record& record = recordAt(present);
    removeFrom(exact_, textHash(record.textView()), present);
    removeFrom(sorted_, sortKeyHash(record.sortKey()), present);
    --size_;
    keyBytes_ -= record.textLength * sizeof(wchar_t) + record.sortKeyLength;
    erasedBytes_ += recordSize(record.textLength, record.sortKeyLength);
    if (size_ == 0) {
        clear();
    } else if (erasedBytes_ > kBlockSize && erasedBytes_ > keyBytes_) {
        // Compaction waits until the erased bytes exceed both one block (65536) and the live key
        // bytes: with 100000 key bytes, 90000 erased ones stay. The key is already out of both
        // tables, so a failed copy must not fail the erase.
        try {
            rebuild(exact_.size());
        } catch (const std::bad_alloc&) {
            // The erased records stay where they are until the next rebuild.
        }
    }
    return 1;
}

void InstanceIdIndex::clear()
{
    std::vector<Block>().swap(blocks_);
    used_ = 0;
    std::vector<Slot>().swap(exact_);
    std::vector<Slot>().swap(sorted_);
    size_ = 0;
    keyBytes_ = 0;
    erasedBytes_ = 0;
}

const MarkupId* InstanceIdIndex::find(const wchar_t* instanceId) const
{
    // Only one key of each set of equal texts is ever present, so a key of these very code units
    // is the one the comparison would find.
    const std::wstring_view text = keyText(instanceId);
    if (const std::uint32_t same = locateExact(text, textHash(text)); same != kNoRecord) {
        // The pointer leads into the record itself, so it holds until the key is erased or the
        // blocks are freed by clear or a rebuild; assigning a new id to the key shows through it.
        return &recordAt(same).id;
    }
    // Spares an empty index the cost of a sort key, and the exceptions that making one can throw.
    if (size_ == 0) {
        return nullptr;
    }
    const InstanceIdProbe probe(instanceId);
    const std::uint32_t equal = locateBySortKey(probe.text(), probe.sortKey());
    return equal == kNoRecord ? nullptr : &recordAt(equal).id;
}

std::size_t InstanceIdIndex::bytes() const
{
    std::size_t total = sizeof(*this) + blocks_.capacity() * sizeof(Block);
    for (const Block& block : blocks_) {
        total += block.size;
    }
    return total + (exact_.capacity() + sorted_.capacity()) * sizeof(Slot);
}

} // namespace tessel
