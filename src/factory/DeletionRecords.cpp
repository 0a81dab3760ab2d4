#include "factory/DeletionRecords.h"

#include "com/NoDestructor.h"
#include "com/TesselModule.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessel::deletionRecords {

namespace {

using Record = CMetaDataFactory::MetaDataCommandDelta;
static_assert(std::is_nothrow_move_constructible_v<Record>, "a record is placed in its page without failing");

// One page holds as many records as fit; records never straddle pages, so a
// page can be returned as soon as its own records are spent.
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kRecordsPerPage = kPageBytes / sizeof(Record);
static_assert(kRecordsPerPage > 0, "a record fits in a page");
// Address space is reserved in ranges of this size and never given back while
// the module is loaded.
constexpr std::size_t kRangeBytes = std::size_t{64} << 20;

enum class State { Live, Taken };

class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The unload frees what is still held.
    ~Store()
    {
        for (const auto& [pointer, state] : records) {
            static_cast<Record*>(const_cast<void*>(pointer))->~Record();
        }
        for (char* range : ranges) {
            VirtualFree(range, 0, MEM_RELEASE);
        }
    }

    Record* issue(std::unique_ptr<Record> content)
    {
        const std::lock_guard guard(lock);
        char* slot = nextSlot();
        // The counts take their entries before the record is placed, so a failure places nothing.
        std::size_t& live = pageLive[page];
        records.emplace(slot, State::Live);
        ++live;
        ++used;
        return new (slot) Record(std::move(*content));
    }

    Record* take(void* pointer) noexcept
    {
        const std::lock_guard guard(lock);
        const auto found = records.find(pointer);
        if (found == records.end() || found->second != State::Live) {
            return nullptr;
        }
        found->second = State::Taken;
        return static_cast<Record*>(pointer);
    }

    void giveBack(void* pointer) noexcept
    {
        const std::lock_guard guard(lock);
        if (const auto found = records.find(pointer); found != records.end()) {
            found->second = State::Live;
        }
    }

    // Whether the pointer named an issued record, which is now gone.
    bool spend(void* pointer) noexcept
    {
        const std::lock_guard guard(lock);
        const auto found = records.find(pointer);
        if (found == records.end()) {
            return false;
        }
        records.erase(found);
        static_cast<Record*>(pointer)->~Record();
        char* const itsPage = pageOf(pointer);
        const auto counted = pageLive.find(itsPage);
        if (counted != pageLive.end() && --counted->second == 0 && itsPage != page) {
            pageLive.erase(counted);
            decommit(itsPage);
        }
        return true;
    }

private:
    static char* pageOf(void* address)
    {
        return static_cast<char*>(address) - reinterpret_cast<std::uintptr_t>(address) % kPageBytes;
    }

    static void decommit(char* filled) noexcept { VirtualFree(filled, kPageBytes, MEM_DECOMMIT); }

    // The address of the next record: after the last one in the page being filled, else at the
    // start of the page after it, committed now, in the current range or a newly reserved one.
    // The page that was filled up goes at once if its records are all spent.
    char* nextSlot()
    {
        if (page && used < kRecordsPerPage) {
            return page + used * sizeof(Record);
        }
        if (!fresh || fresh >= rangeEnd) {
            ranges.reserve(ranges.size() + 1);
            void* range = VirtualAlloc(nullptr, kRangeBytes, MEM_RESERVE, PAGE_NOACCESS);
            if (!range) {
                throw std::bad_alloc();
            }
            ranges.push_back(static_cast<char*>(range));
            fresh = static_cast<char*>(range);
            rangeEnd = fresh + kRangeBytes;
        }
        char* const next = fresh;
        if (!VirtualAlloc(next, kPageBytes, MEM_COMMIT, PAGE_READWRITE)) {
            throw std::bad_alloc();
        }
        if (page) {
            const auto counted = pageLive.find(page);
            if (counted == pageLive.end() || counted->second == 0) {
                if (counted != pageLive.end()) {
                    pageLive.erase(counted);
                }
                decommit(page);
            }
        }
        page = next;
        used = 0;
        fresh = next + kPageBytes;
        return page;
    }

    std::mutex lock;
    // Every issued record that is not spent, by address.
    std::unordered_map<const void*, State> records;
    // The records not yet spent in each committed page.
    std::map<char*, std::size_t> pageLive;
    std::vector<char*> ranges;
    // The page being filled, and how many records were placed in it.
    char* page = nullptr;
    std::size_t used = 0;
    // The first page of the current range that was never used, and the range's end.
    char* fresh = nullptr;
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

Record* issue(std::unique_ptr<Record> record)
{
    Record* const issued = store().issue(std::move(record));
    theModule().lock();
    return issued;
}

Record* take(void* pointer) noexcept
{
    return store().take(pointer);
}

void giveBack(void* pointer) noexcept
{
    store().giveBack(pointer);
}

void spend(void* pointer) noexcept
{
    if (store().spend(pointer)) {
        theModule().unlock();
    }
}

void release() noexcept
{
    storeSlot().reset();
}

} // namespace tessel::deletionRecords
