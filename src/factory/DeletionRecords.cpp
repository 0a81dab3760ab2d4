#include "factory/DeletionRecords.h"

#include "com/TesselModule.h"

#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace tessel::deletionRecords {

namespace {

using Record = CMetaDataFactory::MetaDataCommandDelta;
static_assert(std::is_nothrow_move_assignable_v<Record>, "a reinstated record takes its content back without failing");

struct Entry {
    std::unique_ptr<Record> record;
    // Consumed: the record is emptied and kept, so that its address is never handed out again.
    bool spent = false;
};

struct Records {
    std::mutex lock;
    std::unordered_map<const void*, Entry> issued;
};

// Never destroyed by the C run time: at process exit freeing the records' texts would call into
// OLE Automation after the system has detached it. release() frees them at unload by FreeLibrary.
Records*& recordsSlot()
{
    static Records* all = new Records;
    return all;
}

Records& records()
{
    return *recordsSlot();
}

} // namespace

Record* issue(std::unique_ptr<Record> record)
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    Record* pointer = record.get();
    all.issued.emplace(pointer, Entry{std::move(record)});
    theModule().lock();
    return pointer;
}

std::unique_ptr<Record> consume(void* pointer)
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    const auto found = all.issued.find(pointer);
    if (found == all.issued.end() || found->second.spent) {
        return nullptr;
    }
    // The content moves out only once its new place is allocated: a failure leaves the record live.
    auto content = std::make_unique<Record>(std::move(*found->second.record));
    found->second.spent = true;
    theModule().unlock();
    return content;
}

void withdraw(void* pointer) noexcept
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    const auto found = all.issued.find(pointer);
    if (found == all.issued.end()) {
        return;
    }
    if (!found->second.spent) {
        theModule().unlock();
    }
    all.issued.erase(found);
}

void reinstate(void* pointer, std::unique_ptr<Record> content) noexcept
{
    Records& all = records();
    const std::lock_guard guard(all.lock);
    const auto found = all.issued.find(pointer);
    if (found != all.issued.end() && found->second.spent) {
        *found->second.record = std::move(*content);
        found->second.spent = false;
        theModule().lock();
    }
}

void release() noexcept
{
    Records*& all = recordsSlot();
    delete std::exchange(all, nullptr);
}

} // namespace tessel::deletionRecords
