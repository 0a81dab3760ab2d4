#include "factory/DeletionRecords.h"

#include <mutex>
#include <unordered_map>

namespace tessel::deletionRecords {

namespace {

using Record = CMetaDataFactory::MetaDataCommandDelta;

struct Records {
    std::mutex lock;
    std::unordered_map<const void*, std::unique_ptr<Record>> issued;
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
    std::unique_ptr<Record> record = std::move(found->second);
    all.issued.erase(found);
    return record;
}

} // namespace tessel::deletionRecords
