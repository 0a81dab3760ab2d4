// A 32-bit process whose address space runs out while it creates markups: every creation and
// every other call answers an HRESULT (E_OUTOFMEMORY among them) instead of ending the process,
// and once the host frees its markups the process goes on as before. The address space is used up
// by reservations, which cost no memory, leaving the module a little room to fill; the run is a
// process of its own, as what it does to the address space would hinder every later test. A
// 64-bit address space is not used up so: Wine keeps state for every reserved page, and reserving
// it all would take the machine's memory instead.
#include "ChildRun.h"
#include "ReliabilityHost.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

constexpr DWORD kRunLimitMilliseconds = 30000;
// The exit code of a run whose checks all held; a run that crashes or is killed ends otherwise.
constexpr UINT kPassedExitCode = 71;
// What is left to the process once every larger range is reserved.
constexpr SIZE_T kRoomBytes = 24u << 20;
constexpr SIZE_T kSmallestRange = 64u << 10;
constexpr std::size_t kMostMarkups = 2'000'000;

// Reservations of every range the address space still has, largest first, but for about
// kRoomBytes given back.
class AddressSpaceFilled {
public:
    AddressSpaceFilled()
    {
        ranges_.reserve(1u << 16);
        for (SIZE_T size = SIZE_T(1) << 30; size >= kSmallestRange; size /= 2) {
            while (ranges_.size() < ranges_.capacity()) {
                void* range = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
                if (!range) {
                    break;
                }
                ranges_.push_back({range, size});
            }
        }
        for (SIZE_T given = 0; given < kRoomBytes && !ranges_.empty(); ranges_.pop_back()) {
            given += ranges_.back().size;
            VirtualFree(ranges_.back().base, 0, MEM_RELEASE);
        }
    }
    ~AddressSpaceFilled() { giveBack(); }
    AddressSpaceFilled(const AddressSpaceFilled&) = delete;
    AddressSpaceFilled& operator=(const AddressSpaceFilled&) = delete;

    void giveBack()
    {
        for (const Range& range : ranges_) {
            VirtualFree(range.base, 0, MEM_RELEASE);
        }
        ranges_.clear();
    }

private:
    struct Range {
        void* base;
        SIZE_T size;
    };
    std::vector<Range> ranges_;
};

bool answered(HRESULT result)
{
    return result == S_OK || result == S_FALSE || result == E_OUTOFMEMORY || result == E_FAIL;
}

// The host's work, on a thread of its own: one that has never thrown, as a host's thread may be
// when the address space runs out.
void createUntilItRunsOutThenFree()
{
    ReliabilityHost host;
    ASSERT_EQ(S_OK, host.create(L"Door").result);
    std::vector<Microsoft::WRL::ComPtr<IMetaData2>> markups;
    markups.reserve(kMostMarkups);
    const ScopedBstr status(L"Done");
    const ScopedBstr notes(L"[ada]\r\nwhy this width?");
    HRESULT last = S_OK;
    {
        AddressSpaceFilled filled;
        while (markups.size() < kMostMarkups) {
            try {
                ReliabilityHost::Markup markup = host.create(L"Door");
                last = markup.metaData ? markup.result : E_OUTOFMEMORY;
                if (last != S_OK) {
                    break;
                }
                markups.push_back(markup.metaData);
            } catch (const std::bad_alloc&) {
                // The host's own part of a creation ran out; the module's answers come next.
                last = E_OUTOFMEMORY;
                break;
            }
        }
        std::printf("[ figures  ] %zu markups made before the address space ran out\n", markups.size());
        EXPECT_EQ(E_OUTOFMEMORY, last) << hexResult(last);
        // Every other entry point, with the address space still used up.
        ASSERT_FALSE(markups.empty());
        IMetaData2* some = markups.back().Get();
        EXPECT_TRUE(answered(some->put_Status(status.get())));
        Microsoft::WRL::ComPtr<IMetaData3> third;
        if (SUCCEEDED(some->QueryInterface(IID_PPV_ARGS(&third)))) {
            EXPECT_TRUE(answered(third->put_notes(notes.get())));
        }
        BSTR text = nullptr;
        EXPECT_TRUE(answered(host.factory->GetUsername(&text)));
        SysFreeString(text);
        text = nullptr;
        EXPECT_TRUE(answered(host.map->getMetaDataMapText(&text)));
        SysFreeString(text);
        text = nullptr;
        EXPECT_TRUE(answered(host.map->getNextInstanceId(&text)));
        SysFreeString(text);
        VARIANT delta;
        VariantInit(&delta);
        EXPECT_TRUE(answered(host.factory->DeleteMetaData(markups.front().Get(), &delta)));
    }
    markups.clear();
    markups.shrink_to_fit();
    host.map->clearAllMaps();
    ReliabilityHost::Markup after = host.create(L"Door");
    EXPECT_EQ(S_OK, after.result) << "the process goes on once the markups are freed";
    EXPECT_EQ(S_OK, after.metaData->put_Status(status.get()));
}

DWORD WINAPI hostThread(void*)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 1;
    }
    createUntilItRunsOutThenFree();
    CoUninitialize();
    return 0;
}

TEST(DISABLED_AddressSpaceRun, CreatesUntilItRunsOutThenFreesAndGoesOn)
{
    if (sizeof(void*) == 8) {
        GTEST_SKIP() << "a 64-bit address space is not used up by reservations";
    }
    const ScopedHandle thread(CreateThread(nullptr, 0, &hostThread, nullptr, 0, nullptr));
    ASSERT_NE(nullptr, thread.get());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.get(), INFINITE));
    DWORD code = 1;
    GetExitCodeThread(thread.get(), &code);
    EXPECT_EQ(0u, code);
    if (!testing::Test::HasFailure()) {
        ExitProcess(kPassedExitCode);
    }
}

TEST(AddressSpace, ARunOutOfAddressSpaceIsAnsweredAndThenOvercome)
{
    if (sizeof(void*) == 8) {
        GTEST_SKIP() << "a 64-bit address space is not used up by reservations";
    }
    // The heap warns of each region it cannot get, as expected here; its error reports of a
    // damaged heap stay on for the run.
    wchar_t debug[256] = {};
    const bool hadDebug = GetEnvironmentVariableW(L"WINEDEBUG", debug, 256) != 0;
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all,err+heap");
    const ChildRun child =
        runThisProgramCase(L"DISABLED_AddressSpaceRun.CreatesUntilItRunsOutThenFreesAndGoesOn", kRunLimitMilliseconds);
    SetEnvironmentVariableW(L"WINEDEBUG", hadDebug ? debug : nullptr);
    ASSERT_EQ(ChildRun::Outcome::Ended, child.outcome) << "started: " << child.startError;
    EXPECT_EQ(kPassedExitCode, child.exitCode)
        << "exit code 0x" << std::hex << child.exitCode << " after " << std::dec << child.milliseconds << " ms";
}

} // namespace
} // namespace tessel::test
