// A module fresh in its process meeting allocation failures in what it does once: its first use
// (the attach steps of the first class object request), with each allocation of that request
// failing in a run of its own, and the lazy binding of each toolkit library at the process's first
// call into it. Each run is a process of its own (this program, running one of the DISABLED_ cases
// below), so that the module is fresh; a run that raises an exception ends with its code.
#include "ChildRun.h"
#include "AllocationInjection.h"
#include "HeapSpy.h"
#include "MallocSpy.h"
#include "ReliabilityHost.h"
#include "TesselLibrary.h"

#include "com/Scoped.h"
#include "oxcommon/OxCommonHooks.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wrl/client.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kRunLimitMilliseconds = 120000;
// More allocations than a first use or a creation makes.
constexpr long kMostAllocations = 2000;
// The type name of the creations' display type ("Rectangle Cloud") in the host's German, where the
// first use's last step finds the host.
constexpr wchar_t kGermanTypeName[] = L"Rechteckwolke";

// The environment variable that tells a first use's run which allocation fails.
constexpr wchar_t kFailingAllocationVariable[] = L"TESSEL_FIRST_USE_FAILING_ALLOCATION";
// How a first use's run ends when its first request made fewer allocations than the one to fail.
constexpr UINT kPastTheLastAllocation = 3;

void expectRunPasses(const wchar_t* testCase)
{
    const ChildRun child = runThisProgramCase(testCase, kRunLimitMilliseconds);
    ASSERT_EQ(ChildRun::Outcome::Ended, child.outcome) << "a run that hangs or does not start";
    // 0xC06D007E is the lazy binding's exception for a library it did not get.
    EXPECT_EQ(0u, child.exitCode) << "the run ended with exit code " << hexResult(static_cast<HRESULT>(child.exitCode));
}

// Runs a first use's case once for each allocation of the first request, n = 1, 2, ..., until
// the first request makes fewer than n.
void expectEveryFirstUseRunPasses(const wchar_t* testCase)
{
    long n = 1;
    for (; n < kMostAllocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ASSERT_TRUE(SetEnvironmentVariableW(kFailingAllocationVariable, std::to_wstring(n).c_str()));
        const ChildRun child = runThisProgramCase(testCase, kRunLimitMilliseconds);
        ASSERT_EQ(ChildRun::Outcome::Ended, child.outcome) << "a run that hangs or does not start";
        if (child.exitCode == kPastTheLastAllocation) {
            break;
        }
        ASSERT_EQ(0u, child.exitCode) << "the run ended with exit code "
                                      << hexResult(static_cast<HRESULT>(child.exitCode));
    }
    SetEnvironmentVariableW(kFailingAllocationVariable, nullptr);
    std::printf("[ figures  ] %ls: each of the first request's %ld allocations failed in turn\n", testCase, n - 1);
    EXPECT_LT(1, n) << "the first use made no allocation";
}

TEST(FreshModule, AFirstUseThatRanOutOfMemoryIsTakenUpAgainByALaterClassObjectRequest)
{
    for (const wchar_t* run : {L"DISABLED_FreshModuleRun.FirstUseWithAHeapAllocationFailing",
                               L"DISABLED_FreshModuleRun.FirstUseWithATaskAllocationFailing"}) {
        SCOPED_TRACE(testing::Message() << run);
        expectEveryFirstUseRunPasses(run);
    }
}

TEST(FreshModule, TheFirstBindingOfEachToolkitLibraryNeedsNoMemory)
{
    expectRunPasses(L"DISABLED_FreshModuleRun.FirstCreationWithEachHeapAllocationFailingInTurn");
}

// The class object request of a run of a first use with the n-th allocation failing, n from the
// environment.
HRESULT requestWithAFailure(Memory memory, long n, bool& happened)
{
    ComPtr<IClassFactory> classObject;
    const Injection failure(memory, n);
    const HRESULT got = TesselLibrary::instance().getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject));
    happened = failure.happened();
    return got;
}

// The module's first request with its n-th allocation failing, then a second one failing the same
// way (the attach steps that are taken up again may run out too), then one without a failure. Then
// the module has every attach step behind it: the toolkit, its locale resources, and the host's
// language, which the host shows in German.
void firstUseWithAnAllocationFailing(Memory memory)
{
    wchar_t text[16] = {};
    const DWORD length = GetEnvironmentVariableW(kFailingAllocationVariable, text, 16);
    ASSERT_TRUE(length > 0 && length < 16) << "the allocation to fail is not given";
    const long n = _wtol(text);
    ASSERT_LT(0, n);
    ASSERT_TRUE(MallocSpy::instance().seesBstrs()) << "BSTRs must reach the spy: run with OANOCACHE=1";
    ComPtr<IUnknown> finder;
    ASSERT_EQ(S_OK, CoCreateInstance(oxcommon::serviceHandlerFinderClsid, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_PPV_ARGS(&finder)));
    const std::optional<oxcommon::Hooks> hooks = oxcommon::findHooks();
    ASSERT_TRUE(hooks.has_value());
    const ScopedHModule german(LoadLibraryW((programFolder() + L"de-DE\\QuiltworkViewerRes.dll").c_str()));
    ASSERT_NE(nullptr, german.get());
    hooks->setLocaleLibrary(german.get());
    // Before the first request, so that the first use's own allocations reach the spy.
    ASSERT_TRUE(HeapSpy::instance().installed()) << "Tessel.dll's operator new must reach the spy";

    bool happened = false;
    HRESULT got = requestWithAFailure(memory, n, happened);
    if (!happened) {
        EXPECT_EQ(S_OK, got) << "with every allocation granted";
        std::fflush(stdout);
        ExitProcess(kPastTheLastAllocation);
    }
    EXPECT_TRUE(got == S_OK || got == E_OUTOFMEMORY) << hexResult(got);
    got = requestWithAFailure(memory, n, happened);
    EXPECT_TRUE(got == S_OK || got == E_OUTOFMEMORY) << "the second request: " << hexResult(got);
    ComPtr<IClassFactory> classObject;
    EXPECT_EQ(S_OK, TesselLibrary::instance().getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject)));
    classObject.Reset();

    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    ASSERT_EQ(S_OK, markup.result) << "the toolkit is reached";
    const std::wstring report = host.report();
    EXPECT_EQ(0u, report.find(std::wstring(kGermanTypeName) + L","))
        << "the report names the type in German: " << testing::PrintToString(report);
    hooks->setLocaleLibrary(nullptr);
}

TEST(DISABLED_FreshModuleRun, FirstUseWithAHeapAllocationFailing)
{
    firstUseWithAnAllocationFailing(Memory::Heap);
}

TEST(DISABLED_FreshModuleRun, FirstUseWithATaskAllocationFailing)
{
    firstUseWithAnAllocationFailing(Memory::Task);
}

// The process's first creation, the first call into the toolkit's libraries, with each heap
// allocation of the module and the toolkit failing in turn: the lazy binding of each library
// comes at one of them, and answers without memory.
TEST(DISABLED_FreshModuleRun, FirstCreationWithEachHeapAllocationFailingInTurn)
{
    long refused = 0;
    for (long n = 1; n < kMostAllocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ReliabilityHost host;
        ASSERT_TRUE(HeapSpy::instance().installed()) << "Tessel.dll's operator new must reach the spy";
        ReliabilityHost::Markup markup = host.newIds();
        const ReliabilityHost::CreationTexts texts(markup, L"Door");
        HRESULT created = E_UNEXPECTED;
        bool happened = false;
        {
            const HeapFailure failure(n);
            created = host.createMetaData(markup, texts);
            happened = failure.happened();
        }
        if (!happened) {
            EXPECT_EQ(S_OK, created) << "with every allocation granted";
            break;
        }
        ++refused;
        EXPECT_TRUE(created == S_OK || created == E_OUTOFMEMORY) << hexResult(created);
        markup.metaData.Reset();
        if (markup.creationDelta.vt == VT_BYREF) {
            EXPECT_EQ(S_OK, host.factory->UndoCreateMetaData(markup.creationDelta));
        }
    }
    std::printf("[ figures  ] the first creation: each of its %ld heap allocations failed in turn\n", refused);
    EXPECT_LT(0, refused);
}

} // namespace
} // namespace tessel::test
