#include "factory/DeletionRecords.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessel::deletionRecords {

namespace {

using Record = CMetaDataFactory::MetaDataCommandDelta;

constexpr std::size_t kFirstTombstones = 16;

struct Records {
    std::mutex lock;
    std::unordered_map<const void*, std::unique_ptr<Record>> issued;
    // Consumed records, emptied; their addresses are never handed out again.
    std::vector<std::unique_ptr<Record>> tombstones;
};

Records& records()
{
    static Records all;
    return all;
}

} // namespace

Record* issue(std::unique_ptr<Record> record)
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    Record* pointer = record.get();
    all.issued.emplace(pointer, std::move(record));
    return pointer;
}

std::unique_ptr<Record> consume(void* pointer)
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    auto found = all.issued.find(pointer);
    if (found == all.issued.end()) {
        return nullptr;
    }
    // Everything that can fail comes before the record changes.
    if (all.tombstones.size() == all.tombstones.capacity()) {
        all.tombstones.reserve(std::max<std::size_t>(kFirstTombstones, all.tombstones.capacity() * 2));
    }
    auto content = std::make_unique<Record>(std::move(*found->second));
    all.tombstones.push_back(std::move(found->second));
    all.issued.erase(found);
    return content;
}

void withdraw(void* pointer) noexcept
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    all.issued.erase(pointer);
}

void reinstate(void* pointer, std::unique_ptr<Record> content)
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    const auto tombstone = std::find_if(all.tombstones.begin(), all.tombstones.end(),
                                        [&](const std::unique_ptr<Record>& record) { return record.get() == pointer; });
    if (tombstone == all.tombstones.end()) {
        return;
    }
    // The entry is made first: an allocation that fails leaves the tombstone as it was.
    const auto entry = all.issued.emplace(pointer, nullptr).first;
    **tombstone = std::move(*content);
    entry->second = std::move(*tombstone);
    all.tombstones.erase(tombstone);
}

} // namespace tessel::deletionRecords
