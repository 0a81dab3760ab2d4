// Tessel.dll loaded, and its classes made through their class objects, on a thread of each kind
// of apartment a host may load it on. The layout is the host's usual one: OxCommon.dll is
// registered and not loaded yet, so the module has COM load it and asks the host's service
// handler finder for the host's language, COM starting apartment threads of its own for both.
#include "ChildRun.h"
#include "FakeMarkups.h"
#include "LayoutProbe.h"
#include "com/Scoped.h"

#include "oxcommon/OxCommonHooks.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wrl/client.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// Far above what the load takes on any thread (milliseconds), far below the test's own limit.
constexpr DWORD kTimeLimitMilliseconds = 30000;

enum class Apartment { SingleThreaded, Multithreaded, ImplicitlyMultithreaded };

// Keeps the process's multithreaded apartment open from a thread of its own, so that threads that
// enter no apartment are in it implicitly.
class MultithreadedApartmentHolder {
public:
    MultithreadedApartmentHolder()
        : entered_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), leave_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          thread_(CreateThread(nullptr, 0, &hold, this, 0, nullptr))
    {
        WaitForSingleObject(entered_.get(), kTimeLimitMilliseconds);
    }
    ~MultithreadedApartmentHolder()
    {
        SetEvent(leave_.get());
        WaitForSingleObject(thread_.get(), kTimeLimitMilliseconds);
    }
    MultithreadedApartmentHolder(const MultithreadedApartmentHolder&) = delete;
    MultithreadedApartmentHolder& operator=(const MultithreadedApartmentHolder&) = delete;

    bool holding() const { return entered_hr_ == S_OK; }

private:
    static DWORD WINAPI hold(void* context)
    {
        auto& holder = *static_cast<MultithreadedApartmentHolder*>(context);
        holder.entered_hr_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        SetEvent(holder.entered_.get());
        WaitForSingleObject(holder.leave_.get(), INFINITE);
        if (SUCCEEDED(holder.entered_hr_)) {
            CoUninitialize();
        }
        return 0;
    }

    ScopedHandle entered_;
    ScopedHandle leave_;
    HRESULT entered_hr_ = E_FAIL;
    ScopedHandle thread_;
};

struct ThreadWork {
    Apartment apartment;
    std::function<void()> body;
    HRESULT entered = E_FAIL;
};

DWORD WINAPI runThreadWork(void* context)
{
    ThreadWork& work = *static_cast<ThreadWork*>(context);
    if (work.apartment == Apartment::ImplicitlyMultithreaded) {
        work.entered = S_OK;
        work.body();
        return 0;
    }
    work.entered = CoInitializeEx(nullptr, work.apartment == Apartment::SingleThreaded ? COINIT_APARTMENTTHREADED
                                                                                       : COINIT_MULTITHREADED);
    if (work.entered == S_OK) {
        work.body();
        CoUninitialize();
    }
    return 0;
}

// Runs `body` on a new thread in `apartment`. A body that does not return within the time limit
// fails the run: its thread may hold the loader lock, which an orderly exit of the process waits
// for, so the process ends at once.
void runWithinTimeLimit(Apartment apartment, std::function<void()> body)
{
    std::unique_ptr<MultithreadedApartmentHolder> holder;
    if (apartment == Apartment::ImplicitlyMultithreaded) {
        holder = std::make_unique<MultithreadedApartmentHolder>();
        ASSERT_TRUE(holder->holding());
    }
    ThreadWork work{apartment, std::move(body)};
    const ScopedHandle thread(CreateThread(nullptr, 0, &runThreadWork, &work, 0, nullptr));
    ASSERT_NE(nullptr, thread.get());
    if (WaitForSingleObject(thread.get(), kTimeLimitMilliseconds) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "FAILED: loading Tessel.dll and making its classes took more than %lu ms\n",
                     static_cast<unsigned long>(kTimeLimitMilliseconds));
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    EXPECT_EQ(S_OK, work.entered) << "the thread entered its apartment";
}

// Loads the module, makes a metadata factory and an id map through their class objects, and
// checks that the toolkit came from the folder of the registered OxCommon.dll.
void loadAndCreateEachClass()
{
    TesselModule tessel;
    ASSERT_NE(nullptr, tessel.handle());
    {
        BothClasses made;
        EXPECT_EQ(S_OK, createBothClasses(tessel, made));
        EXPECT_NE(nullptr, made.factory.Get());
        EXPECT_NE(nullptr, made.idMap.Get());
        ScopedBstr name;
        if (made.factory) {
            EXPECT_EQ(S_OK, made.factory->GetUsername(name.receive()));
        }
        const std::wstring server = registeredServer(oxcommon::toggleClsid);
        ASSERT_FALSE(server.empty()) << "OxCommon.dll is registered";
        for (const wchar_t* file : {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"}) {
            const std::wstring loaded = loadedLibrary(file).value_or(L"");
            EXPECT_TRUE(samePath(loaded, folderOf(server) + file))
                << testing::PrintToString(loaded) << " is not beside " << testing::PrintToString(server);
        }
    }
    tessel.free();
}

TEST(ApartmentThreadLoad, LoadsAndMakesEachClassInTime)
{
    runWithinTimeLimit(Apartment::SingleThreaded, &loadAndCreateEachClass);
}

// A host that shows ja-JP for the scope's length: OxCommon.dll loaded, its service handler handing
// out the host's ja-JP locale library and calling no hook when asked for it.
class HostShowingJapanese {
public:
    HostShowingJapanese()
        : common_(LoadLibraryW(registeredServer(oxcommon::toggleClsid).c_str())),
          locale_(LoadLibraryW(layoutPath(L"..\\host\\ja-JP\\QuiltworkViewerRes.dll").c_str())),
          hooks_(oxcommon::findHooks())
    {
        if (ready()) {
            hooks_->setLocaleLibrary(locale_.get());
        }
    }
    ~HostShowingJapanese()
    {
        if (hooks_) {
            hooks_->setLocaleAskedHook(nullptr, nullptr);
            hooks_->setLocaleLibrary(nullptr);
        }
    }
    HostShowingJapanese(const HostShowingJapanese&) = delete;
    HostShowingJapanese& operator=(const HostShowingJapanese&) = delete;

    bool ready() const { return common_.get() && locale_.get() && hooks_; }
    const oxcommon::Hooks& hooks() const { return *hooks_; }

private:
    ScopedHModule common_;
    ScopedHModule locale_;
    std::optional<oxcommon::Hooks> hooks_;
};

// The host shows ja-JP: at its first use the module asks the host's service handler for the
// host's locale library and takes its own ja-JP library in place of the en-US one. The en-US one
// stays loaded until the module is freed: a report on another thread may be copying a string
// out of it.
void followTheHostsLanguage()
{
    const HostShowingJapanese host;
    ASSERT_TRUE(host.ready()) << "OxCommon.dll is registered and the host's ja-JP library loads";
    {
        TesselModule tessel;
        ASSERT_NE(nullptr, tessel.handle());
        EXPECT_EQ(S_OK, tessel.use());
        EXPECT_TRUE(isLoaded(layoutPath(L"ja-JP\\QuiltworkViewerRes.dll")));
        EXPECT_TRUE(isLoaded(layoutPath(L"en-US\\QuiltworkViewerRes.dll")));
        tessel.free();
    }
    EXPECT_FALSE(isLoaded(layoutPath(L"ja-JP\\QuiltworkViewerRes.dll"))) << "freed with the module";
    EXPECT_FALSE(isLoaded(layoutPath(L"en-US\\QuiltworkViewerRes.dll"))) << "freed with the module";
}

TEST(ApartmentThreadLoad, FollowsTheHostsLanguageAtFirstUse)
{
    runWithinTimeLimit(Apartment::SingleThreaded, &followTheHostsLanguage);
}

TEST(MultithreadedApartmentLoad, LoadsAndMakesEachClassInTime)
{
    runWithinTimeLimit(Apartment::Multithreaded, &loadAndCreateEachClass);
}

TEST(ImplicitMultithreadedApartmentLoad, LoadsAndMakesEachClassInTime)
{
    runWithinTimeLimit(Apartment::ImplicitlyMultithreaded, &loadAndCreateEachClass);
}

// Twelve threads at the first use of a process whose host shows ja-JP: one makes the first use,
// which swaps the module's en-US locale library for its ja-JP one, while eleven ask for id map
// reports, which wait for the first use to end and copy the type names out of the library the
// module then holds. No run may crash, hang or lose a name. Each run is a process of its own (this
// program, running the DISABLED_ case below); TESSEL_CHILD_RUNS=1000 gives the figures.
constexpr int kReporters = 11;
constexpr int kReportsAfterTheFirstUse = 20;

struct RaceRun {
    const TesselModule* tessel = nullptr;
    HANDLE start = nullptr;
    const LibraryLoadSignal* notificationsLoaded = nullptr;
    std::atomic<bool> firstUseDone{false};
    std::atomic<int> emptyTypeNames{0};
    std::atomic<int> failedReports{0};
};

// In a single-threaded apartment, as the host's own threads: the host's service handler hands its
// library out only within the apartment, so the first use must be this thread's.
DWORD WINAPI makeTheFirstUse(void* context)
{
    RaceRun& race = *static_cast<RaceRun*>(context);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        race.failedReports++;
        race.firstUseDone = true;
        return 0;
    }
    WaitForSingleObject(race.start, INFINITE);
    if (FAILED(race.tessel->use())) {
        race.failedReports++;
    }
    race.firstUseDone = true;
    CoUninitialize();
    return 0;
}

// An id map of the module's class object holding one markup of each of many display types, so
// that a report loads the name of each: many types, many loads. None when it cannot be made.
ComPtr<IIdMap3> mapOfManyTypes(const TesselModule& tessel)
{
    ComPtr<IClassFactory> classObject;
    ComPtr<IIdMap3> map;
    if (FAILED(tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject))) ||
        FAILED(classObject->CreateInstance(nullptr, IID_PPV_ARGS(&map)))) {
        return nullptr;
    }
    const wchar_t* const displayTypes[] = {L"Rectangle Cloud",
                                           L"Polygon Cloud",
                                           L"Stamp",
                                           L"Rectangle Callout",
                                           L"Circle Callout",
                                           L"Line",
                                           L"Polyline",
                                           L"Rectangle",
                                           L"Ellipse",
                                           L"Text",
                                           L"Freehand",
                                           L"Area Measurement",
                                           L"Point Location",
                                           L"Length Measurement",
                                           L"Arrow"};
    MarkupId id = 1;
    for (const wchar_t* displayType : displayTypes) {
        ComPtr<FakeMetaData> markup = FakeMetaData::make();
        markup->setInstanceId(L"__Markup_Instance_Id__" + std::to_wstring(100 + id));
        markup->set(MarkupProperty::DisplayType, displayType);
        markup->set(MarkupProperty::Label, L"Door");
        map->addDrawObjectMapping(id, FakeDrawObject::make().Get());
        map->addMetaDataMapping(id, markup.Get());
        ++id;
    }
    return map;
}

// Reports on a map of markups of many display types until some reports after the first use; counts the reports
// that failed and the lines whose type name (the first field) is empty.
void reportOnAMap(RaceRun& race)
{
    const ComPtr<IIdMap3> map = mapOfManyTypes(*race.tessel);
    if (!map) {
        race.failedReports++;
        return;
    }
    // Until the first use has loaded a locale library the names come from the module, which has
    // none; from the first report with every name on, no name may be missing again.
    bool named = false;
    for (int after = 0; after < kReportsAfterTheFirstUse;) {
        const bool done = race.firstUseDone;
        ScopedBstr report;
        if (FAILED(map->getMetaDataMapText(report.receive()))) {
            race.failedReports++;
            return;
        }
        const std::wstring text = report.c_str();
        int unnamed = 0;
        for (std::size_t line = 0; line < text.size();) {
            const std::size_t end = std::min(text.find(L'\n', line), text.size());
            if (end > line && text[line] == L',') {
                ++unnamed;
            }
            line = end + 1;
        }
        if (named) {
            race.emptyTypeNames += unnamed;
        }
        named = named || unnamed == 0;
        after += done ? 1 : 0;
    }
}

DWORD WINAPI reportDuringTheFirstUse(void* context)
{
    RaceRun& race = *static_cast<RaceRun*>(context);
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        race.failedReports++;
        return 0;
    }
    WaitForSingleObject(race.start, INFINITE);
    // The first use runs on its own thread (its second step loads the notifications library): a
    // request made meanwhile goes on without it, and the reports run beside it.
    if (!race.notificationsLoaded->wait(kTimeLimitMilliseconds)) {
        race.failedReports++;
        return 0;
    }
    reportOnAMap(race);
    CoUninitialize();
    return 0;
}

TEST(DISABLED_LocaleRaceRun, ElevenThreadsReportWhileTheFirstUseFollowsTheHostsLanguage)
{
    const HostShowingJapanese host;
    ASSERT_TRUE(host.ready()) << "OxCommon.dll is registered and the host's ja-JP library loads";
    {
        const TesselModule tessel;
        ASSERT_NE(nullptr, tessel.handle());
        const ScopedHandle start(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        const LibraryLoadSignal notificationsLoaded(L"Notifications.dll");
        ASSERT_TRUE(notificationsLoaded.active());
        RaceRun race;
        race.tessel = &tessel;
        race.start = start.get();
        race.notificationsLoaded = &notificationsLoaded;
        std::vector<ScopedHandle> threads;
        threads.emplace_back(CreateThread(nullptr, 0, &makeTheFirstUse, &race, 0, nullptr));
        for (int reporter = 0; reporter < kReporters; ++reporter) {
            threads.emplace_back(CreateThread(nullptr, 0, &reportDuringTheFirstUse, &race, 0, nullptr));
        }
        Sleep(20);
        SetEvent(start.get());
        // The first use has COM make the host's objects, which live in this apartment: it serves
        // their calls while it waits.
        for (const ScopedHandle& thread : threads) {
            ASSERT_TRUE(thread.valid());
            HANDLE handle = thread.get();
            while (WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) {
                DWORD index = 0;
                CoWaitForMultipleHandles(0, 100, 1, &handle, &index);
            }
        }
        EXPECT_EQ(0, race.failedReports.load());
        EXPECT_EQ(0, race.emptyTypeNames.load()) << "a report copied a type name out of a freed library";
        EXPECT_TRUE(isLoaded(layoutPath(L"ja-JP\\QuiltworkViewerRes.dll"))) << "the module follows the host";
    }
}

// A report asked for on another thread while the first use is following the host's language
// waits until it has: it shows the host's type names, as the reports after it do, never those of
// the library that the first use is about to replace (nor none, before the first library).
struct HeldFirstUse {
    const TesselModule* tessel = nullptr;
    const LibraryLoadSignal* notificationsLoaded = nullptr;
    HANDLE firstUseEnded = nullptr;
    std::atomic<bool> reportAsked{false};
    std::atomic<bool> reportEnded{false};
    std::atomic<bool> endedWhileHeld{false};
    HRESULT firstUse = E_PENDING;
    HRESULT duringResult = E_PENDING;
    HRESULT afterResult = E_PENDING;
    ScopedBstr during;
    ScopedBstr after;
};

// Holds the host's answer until the report is asked for, and then for longer than a report that
// does not wait takes.
void holdUntilAReportIsAsked(void* context)
{
    HeldFirstUse& held = *static_cast<HeldFirstUse*>(context);
    for (const ULONGLONG since = GetTickCount64();
         !held.reportAsked && GetTickCount64() - since < kTimeLimitMilliseconds;) {
        Sleep(1);
    }
    Sleep(300);
    held.endedWhileHeld = held.reportEnded.load();
}

DWORD WINAPI makeTheHeldFirstUse(void* context)
{
    HeldFirstUse& held = *static_cast<HeldFirstUse*>(context);
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        held.firstUse = held.tessel->use();
        CoUninitialize();
    }
    SetEvent(held.firstUseEnded);
    return 0;
}

DWORD WINAPI reportDuringAndAfterTheHeldFirstUse(void* context)
{
    HeldFirstUse& held = *static_cast<HeldFirstUse*>(context);
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
        held.reportEnded = true;
        return 0;
    }
    if (held.notificationsLoaded->wait(kTimeLimitMilliseconds)) {
        const ComPtr<IIdMap3> map = mapOfManyTypes(*held.tessel);
        if (map) {
            held.reportAsked = true;
            held.duringResult = map->getMetaDataMapText(held.during.receive());
            held.reportEnded = true;
            WaitForSingleObject(held.firstUseEnded, kTimeLimitMilliseconds);
            held.afterResult = map->getMetaDataMapText(held.after.receive());
        }
    }
    held.reportEnded = true;
    CoUninitialize();
    return 0;
}

TEST(ApartmentThreadLoad, AReportAskedForDuringTheFirstUseWaitsForTheHostsLanguage)
{
    const HostShowingJapanese host;
    ASSERT_TRUE(host.ready()) << "OxCommon.dll is registered and the host's ja-JP library loads";
    {
        TesselModule tessel;
        ASSERT_NE(nullptr, tessel.handle());
        const LibraryLoadSignal notificationsLoaded(L"Notifications.dll");
        ASSERT_TRUE(notificationsLoaded.active());
        const ScopedHandle firstUseEnded(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        HeldFirstUse held;
        held.tessel = &tessel;
        held.notificationsLoaded = &notificationsLoaded;
        held.firstUseEnded = firstUseEnded.get();
        host.hooks().setLocaleAskedHook(&holdUntilAReportIsAsked, &held);
        const ScopedHandle reporter(CreateThread(nullptr, 0, &reportDuringAndAfterTheHeldFirstUse, &held, 0, nullptr));
        const ScopedHandle firstUse(CreateThread(nullptr, 0, &makeTheHeldFirstUse, &held, 0, nullptr));
        ASSERT_TRUE(reporter.valid() && firstUse.valid());
        // The host's objects live in this apartment: it serves their calls while it waits.
        for (HANDLE handle : {firstUse.get(), reporter.get()}) {
            while (WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) {
                DWORD index = 0;
                CoWaitForMultipleHandles(0, 100, 1, &handle, &index);
            }
        }
        host.hooks().setLocaleAskedHook(nullptr, nullptr);
        EXPECT_EQ(S_OK, held.firstUse);
        EXPECT_EQ(S_OK, held.duringResult);
        EXPECT_EQ(S_OK, held.afterResult);
        EXPECT_FALSE(held.endedWhileHeld) << "the report went on while the first use followed the host";
        EXPECT_EQ(std::wstring(held.after.c_str()), std::wstring(held.during.c_str()));
        EXPECT_TRUE(isLoaded(layoutPath(L"ja-JP\\QuiltworkViewerRes.dll"))) << "the module follows the host";
        tessel.free();
    }
}

TEST(ApartmentThreadLoad, ReportsWhileTheFirstUseSwapsTheLocaleLibraryReadNoFreedLibrary)
{
    const int runs = childRuns(20);
    int hangs = 0;
    int crashes = 0;
    int failures = 0;
    for (int run = 0; run < runs; ++run) {
        const ChildRun child =
            runThisProgramCase(L"DISABLED_LocaleRaceRun.ElevenThreadsReportWhileTheFirstUseFollowsTheHostsLanguage",
                               kTimeLimitMilliseconds);
        if (child.outcome == ChildRun::Outcome::Hung) {
            ++hangs;
        } else if (child.outcome == ChildRun::Outcome::NotStarted || child.exitCode == 1) {
            // A failed check (1), or a run that could not be started.
            ++failures;
        } else if (child.exitCode != 0) {
            std::printf("[ figures  ] run %d ended with exit code 0x%08lX\n", run + 1,
                        static_cast<unsigned long>(child.exitCode));
            ++crashes;
        }
    }
    std::printf("[ figures  ] locale race: %d runs, %d crashes, %d failed checks, %d hangs\n", runs, crashes, failures,
                hangs);
    EXPECT_EQ(0, crashes);
    EXPECT_EQ(0, failures);
    EXPECT_EQ(0, hangs);
}

} // namespace
} // namespace tessel::test
