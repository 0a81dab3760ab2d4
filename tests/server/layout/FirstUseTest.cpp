// The registered Tessel.dll at its first use in a process, where COM loads it and another thread
// asks for a class object directly at the same time, in the host's usual layout: OxCommon.dll is
// registered and not loaded, and the toolkit lies beside it, not beside the program, so the first
// use has COM load OxCommon.dll on an apartment thread. Each run is a process of its own (this
// program, running one of the DISABLED_ cases below) that must end within five seconds. Also a
// deletion's record outliving an idle unload: COM does not unload the module while a deletion
// record waits for its undo. And the first use on a thread that holds no apartment, in a process
// without a multithreaded apartment: the module's own COM calls need one, and a failure for the
// want of one must not switch the toolkit off for good.
#include "ChildRun.h"
#include "LayoutProbe.h"

#include "driver/MarkupDriver.h"
#include "com/Scoped.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kRunLimitMilliseconds = 5000;
constexpr int kRuns = 50;

struct RunFigures {
    int runs = 0;
    int hangs = 0;
    int failures = 0;
    DWORD longestMilliseconds = 0;
};

// Runs one DISABLED_ case of this program in a process of its own, `runs` times.
RunFigures runCase(const char* testCase, int runs)
{
    const std::string filter = testCase;
    RunFigures figures;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child = runThisProgramCase(std::wstring(filter.begin(), filter.end()), kRunLimitMilliseconds);
        if (child.outcome == ChildRun::Outcome::NotStarted) {
            std::printf("[ figures  ] %s: run %d could not be started, error %lu\n", testCase, run + 1,
                        static_cast<unsigned long>(child.startError));
            ++figures.failures;
            continue;
        }
        ++figures.runs;
        if (child.outcome == ChildRun::Outcome::Hung) {
            ++figures.hangs;
        }
        figures.longestMilliseconds = std::max(figures.longestMilliseconds, child.milliseconds);
        if (child.exitCode != 0) {
            // The code tells a crash (0xC0000005, an access violation) from a failed check (1) or a hang (99).
            std::printf("[ figures  ] %s: run %d ended with exit code 0x%08lX\n", testCase, run + 1,
                        static_cast<unsigned long>(child.exitCode));
            ++figures.failures;
        }
    }
    return figures;
}

void expectNoHangs(const char* testCase, int runs = kRuns)
{
    const RunFigures figures = runCase(testCase, runs);
    std::printf("[ figures  ] %s: %d runs, %d hangs, %d failed, longest %lu ms\n", testCase, figures.runs,
                figures.hangs, figures.failures, static_cast<unsigned long>(figures.longestMilliseconds));
    EXPECT_EQ(runs, figures.runs);
    EXPECT_EQ(0, figures.hangs);
    EXPECT_EQ(0, figures.failures);
}

TEST(FirstUseDeadlock, TwoMultithreadedThreadsFiftyRuns)
{
    expectNoHangs("DISABLED_FirstUseRun.TwoMultithreadedThreads");
}

TEST(FirstUseDeadlock, EightThreadsOfMixedApartmentsFiftyRuns)
{
    expectNoHangs("DISABLED_FirstUseRun.EightThreadsOfMixedApartments");
}

TEST(FirstUseWithoutApartment, ReachesTheToolkitAndLeavesItReachedForEveryThreadTenRuns)
{
    expectNoHangs("DISABLED_FirstUseRun.OnAThreadWithoutApartment", 10);
}

// What a thread of a run does once all are started.
enum class Ask { ClassObjectDirectly, ObjectThroughCom, MarkupCreation };

struct ThreadPlan {
    COINIT apartment;
    Ask ask;
};

struct ThreadRun {
    ThreadPlan plan;
    HANDLE start;
    HMODULE tessel;
    HRESULT result = E_PENDING;
};

HRESULT askClassObjectDirectly(HMODULE tessel)
{
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject = hostcom::procAddress<GetClassObject>(tessel, "DllGetClassObject");
    if (!getClassObject) {
        return E_FAIL;
    }
    ComPtr<IClassFactory> classObject;
    HRESULT hr = getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IIdMap3> map;
    return classObject->CreateInstance(nullptr, IID_PPV_ARGS(&map));
}

// A factory made in the thread's own apartment, asked for a creation that needs the toolkit.
HRESULT askMarkupCreation()
{
    ComPtr<IMetaDataFactory4> factory;
    HRESULT hr = CoCreateInstance(CLSID_CMetaDataFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(hr)) {
        return hr;
    }
    int instanceCalls = 0;
    giveNoInstancesHelper(factory.Get(), instanceCalls);
    // The helper makes no instance: the creation answers E_FAIL once the toolkit is reached.
    hr = createPlainMetaData(factory.Get());
    return hr == E_FAIL && instanceCalls == 2 ? S_OK : E_UNEXPECTED;
}

DWORD WINAPI runThread(void* context)
{
    ThreadRun& run = *static_cast<ThreadRun*>(context);
    if (FAILED(CoInitializeEx(nullptr, run.plan.apartment))) {
        run.result = E_UNEXPECTED;
        return 0;
    }
    WaitForSingleObject(run.start, INFINITE);
    switch (run.plan.ask) {
    case Ask::ClassObjectDirectly:
        run.result = askClassObjectDirectly(run.tessel);
        break;
    case Ask::ObjectThroughCom: {
        // From a multithreaded apartment the object lives in an apartment thread, and only its
        // IUnknown is marshalled to this one.
        ComPtr<IUnknown> map;
        run.result = CoCreateInstance(CLSID_CIdMap, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&map));
        break;
    }
    case Ask::MarkupCreation:
        run.result = askMarkupCreation();
        break;
    }
    CoUninitialize();
    return 0;
}

// Starts the threads at once and waits for them on this apartment thread, serving the calls COM
// brings to it meanwhile, as a host's user interface thread does.
void runThreads(const std::vector<ThreadPlan>& plans)
{
    const std::wstring server = registeredServer(CLSID_CIdMap);
    ASSERT_FALSE(server.empty()) << "Tessel.dll is registered";
    // The same module that COM loads: the direct requests reach the one COM asks.
    const ScopedHModule tessel(LoadLibraryW(server.c_str()));
    ASSERT_NE(nullptr, tessel.get());
    const ScopedHandle start(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::vector<std::unique_ptr<ThreadRun>> runs;
    std::vector<HANDLE> threads;
    for (const ThreadPlan& plan : plans) {
        runs.push_back(std::make_unique<ThreadRun>(ThreadRun{plan, start.get(), tessel.get()}));
        threads.push_back(CreateThread(nullptr, 0, &runThread, runs.back().get(), 0, nullptr));
        ASSERT_NE(nullptr, threads.back());
    }
    Sleep(20);
    SetEvent(start.get());
    // One thread at a time: a wait for all of them would serve no calls meanwhile. A wait that
    // returns before its thread has ended (Wine's may, after serving a call) is taken up again.
    for (HANDLE thread : threads) {
        while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
            DWORD index = 0;
            CoWaitForMultipleHandles(0, 100, 1, &thread, &index);
        }
    }
    for (std::size_t thread = 0; thread < runs.size(); ++thread) {
        EXPECT_EQ(S_OK, runs[thread]->result) << "thread " << thread;
        CloseHandle(threads[thread]);
    }
}

TEST(DISABLED_FirstUseRun, TwoMultithreadedThreads)
{
    runThreads({{COINIT_MULTITHREADED, Ask::ClassObjectDirectly}, {COINIT_MULTITHREADED, Ask::ObjectThroughCom}});
}

TEST(DISABLED_FirstUseRun, EightThreadsOfMixedApartments)
{
    runThreads({{COINIT_MULTITHREADED, Ask::ClassObjectDirectly},
                {COINIT_MULTITHREADED, Ask::ObjectThroughCom},
                {COINIT_APARTMENTTHREADED, Ask::ObjectThroughCom},
                {COINIT_APARTMENTTHREADED, Ask::ClassObjectDirectly},
                {COINIT_MULTITHREADED, Ask::ObjectThroughCom},
                {COINIT_APARTMENTTHREADED, Ask::MarkupCreation},
                {COINIT_MULTITHREADED, Ask::ClassObjectDirectly},
                {COINIT_APARTMENTTHREADED, Ask::MarkupCreation}});
}

// A creation that needs the toolkit, through a factory made by the module's class object
// directly, as a thread that holds no apartment can make one. S_OK when it reached the toolkit.
HRESULT askMarkupCreationDirectly(HMODULE tessel)
{
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject = hostcom::procAddress<GetClassObject>(tessel, "DllGetClassObject");
    if (!getClassObject) {
        return E_FAIL;
    }
    ComPtr<IClassFactory> classObject;
    HRESULT hr = getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&classObject));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IMetaDataFactory4> factory;
    hr = classObject->CreateInstance(nullptr, IID_PPV_ARGS(&factory));
    if (FAILED(hr)) {
        return hr;
    }
    int instanceCalls = 0;
    giveNoInstancesHelper(factory.Get(), instanceCalls);
    hr = createPlainMetaData(factory.Get());
    // 0x80070485 here is the toolkit switched off.
    return hr == E_FAIL && instanceCalls == 2 ? S_OK : hr;
}

DWORD WINAPI createWithoutApartment(void* context)
{
    ThreadRun& run = *static_cast<ThreadRun*>(context);
    run.result = askMarkupCreationDirectly(run.tessel);
    return 0;
}

// The first use, and a creation, on a thread that never called CoInitializeEx while no thread
// of the process is in the multithreaded apartment (the test's own thread is in a single-threaded
// one); then a creation on the test's thread, which must find the toolkit reached too.
TEST(DISABLED_FirstUseRun, OnAThreadWithoutApartment)
{
    const std::wstring server = registeredServer(CLSID_CMetaDataFactory);
    ASSERT_FALSE(server.empty()) << "Tessel.dll is registered";
    const ScopedHModule tessel(LoadLibraryW(server.c_str()));
    ASSERT_NE(nullptr, tessel.get());
    ThreadRun run{{COINIT_MULTITHREADED, Ask::MarkupCreation}, nullptr, tessel.get()};
    const ScopedHandle thread(CreateThread(nullptr, 0, &createWithoutApartment, &run, 0, nullptr));
    ASSERT_NE(nullptr, thread.get());
    WaitForSingleObject(thread.get(), INFINITE);
    EXPECT_EQ(S_OK, run.result) << "on the thread without apartment";
    EXPECT_EQ(S_OK, askMarkupCreationDirectly(tessel.get())) << "on the test's own thread, after it";
}

HRESULT canUnloadNow(HMODULE tessel)
{
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    const auto function = hostcom::procAddress<CanUnloadNow>(tessel, "DllCanUnloadNow");
    return function ? function() : E_FAIL;
}

// A markup deleted, everything of the module released, COM asked to free the unused libraries:
// the module stays, so that the host's undo of the deletion finds its record.
TEST(RecordsOutliveIdleUnload, TheUndoOfADeletionAfterCoFreeUnusedLibrariesFindsItsRecord)
{
    const std::wstring server = registeredServer(CLSID_CMetaDataFactory);
    ASSERT_FALSE(server.empty()) << "Tessel.dll is registered";
    ASSERT_EQ(nullptr, GetModuleHandleW(server.c_str())) << "nothing but COM loads the module here";
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK,
              CoGetClassObject(CLSID_CMetaDataFactory, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject)));
    // Loaded once the module has loaded the toolkit, which it binds.
    const ScopedHModule driver(LoadLibraryW(layoutPath(kMarkupDriverFile).c_str()));
    ASSERT_NE(nullptr, driver.get());
    const auto deleteMarkup = hostcom::procAddress<DeleteSampleMarkup>(driver.get(), kDeleteSampleMarkupExport);
    const auto undoDeletion = hostcom::procAddress<UndoSampleDeletion>(driver.get(), kUndoSampleDeletionExport);
    ASSERT_NE(nullptr, deleteMarkup);
    ASSERT_NE(nullptr, undoDeletion);
    const wchar_t* const instanceId = TESSEL_INSTANCE_ID_PREFIX L"2147483600";
    VARIANT deletion;
    VariantInit(&deletion);
    ASSERT_EQ(S_OK, deleteMarkup(classObject.Get(), instanceId, &deletion));
    classObject.Reset();

    EXPECT_EQ(S_FALSE, canUnloadNow(GetModuleHandleW(server.c_str()))) << "the record holds the module";
    CoFreeUnusedLibrariesEx(0, 0);
    ASSERT_NE(nullptr, GetModuleHandleW(server.c_str())) << "COM left the module loaded";

    ASSERT_EQ(S_OK,
              CoGetClassObject(CLSID_CMetaDataFactory, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject)));
    ScopedBstr label;
    EXPECT_EQ(S_OK, undoDeletion(classObject.Get(), instanceId, deletion, label.receive()));
    EXPECT_STREQ(L"Kept through the unload", label.c_str());
    classObject.Reset();
    EXPECT_EQ(S_OK, canUnloadNow(GetModuleHandleW(server.c_str()))) << "the undo consumed the record";
}

} // namespace
} // namespace tessel::test
