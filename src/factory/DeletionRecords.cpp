#include "factory/DeletionRecords.h"

#include "com/NoDestructor.h"
#include "com/TesselModule.h"

#include <windows.h>

#include <cstddef>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessel::deletionRecords {

namespace {

using Record = CMetaDataFactory::MetaDataCommandDelta;

// Tokens are taken from address ranges of this size, reserved and never committed; the
// reservation's own granularity (64 KB) is the smallest that costs nothing more.
constexpr std::size_t kRangeBytes = std::size_t{1} << 20;

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The unload frees what is still held and gives the ranges up.
    ~Store()
    {
        records.clear();
        for (void* range : ranges) {
            VirtualFree(range, 0, MEM_RELEASE);
        }
    }

    void* issue(std::unique_ptr<Record> record)
    {
        const std::lock_guard guard(lock);
        char* const token = nextToken();
        records.emplace(token, Entry{std::move(record), false});
        ++next;
        return token;
    }

    const Record* take(void* token) noexcept
    {
        const std::lock_guard guard(lock);
        const auto found = records.find(token);
        if (found == records.end() || found->second.taken) {
            return nullptr;
        }
        found->second.taken = true;
        return found->second.record.get();
    }

    void giveBack(void* token) noexcept
    {
        const std::lock_guard guard(lock);
        if (const auto found = records.find(token); found != records.end()) {
            found->second.taken = false;
        }
    }

    // Whether the token named an issued record, which is now gone.
    bool spend(void* token) noexcept
    {
        // Declared before the guard, so that the record is freed once the lock is let go.
        std::unique_ptr<Record> spent;
        const std::lock_guard guard(lock);
        const auto found = records.find(token);
        if (found == records.end()) {
            return false;
        }
        spent = std::move(found->second.record);
        records.erase(found);
        return true;
    }

private:
    struct Entry {
        std::unique_ptr<Record> record;
        bool taken;
    };

    // The next address of the current range, or the first of a newly reserved one.
    char* nextToken()
    {
        if (!next || next == rangeEnd) {
            ranges.reserve(ranges.size() + 1);
            void* const range = VirtualAlloc(nullptr, kRangeBytes, MEM_RESERVE, PAGE_NOACCESS);
            if (!range) {
                throw std::bad_alloc();
            }
            ranges.push_back(range);
            next = static_cast<char*>(range);
            rangeEnd = next + kRangeBytes;
        }
        return next;
    }

    std::mutex lock;
    // Every issued record that is not spent, by token.
    std::unordered_map<const void*, Entry> records;
    std::vector<void*> ranges;
    // The next token of the current range, and the range's end.
    char* next = nullptr;
    char* rangeEnd = nullptr;
};

// Never destroyed at exit: freeing the records' texts would call into OLE Automation after the
// system has detached it. release() frees them at unload by FreeLibrary.
std::optional<Store>& storeSlot()
{
    static NoDestructor<std::optional<Store>> all(std::in_place);
    return *all;
}

Store& store()
{
    return *storeSlot();
}

} // namespace

void* issue(std::unique_ptr<Record> record)
{
    void* const token = store().issue(std::move(record));
    theModule().lock();
    return token;
}

const Record* take(void* token) noexcept
{
    return store().take(token);
}

void giveBack(void* token) noexcept
{
    store().giveBack(token);
}

void spend(void* token) noexcept
{
    if (store().spend(token)) {
        theModule().unlock();
    }
}

void release() noexcept
{
    storeSlot().reset();
}

} // namespace tessel::deletionRecords
