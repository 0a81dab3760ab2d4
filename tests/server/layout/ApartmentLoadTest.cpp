// Tessel.dll loaded, and its classes made through their class objects, on a thread of each kind
// of apartment a host may load it on. The layout is the host's usual one: OxCommon.dll is
// registered and not loaded yet, so the module has COM load it and asks the host's service
// handler finder for the host's language, COM starting apartment threads of its own for both.
#include "LayoutProbe.h"
#include "com/Scoped.h"

#include "oxcommon/OxCommonHooks.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wrl/client.h>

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

// The host shows ja-JP: at its first use the module asks the host's service handler for the
// host's locale library and takes its own ja-JP library in place of the en-US one. The en-US one
// stays loaded until the module is freed: a report on another thread may be copying a string
// out of it.
void followTheHostsLanguage()
{
    const std::wstring server = registeredServer(oxcommon::toggleClsid);
    ASSERT_FALSE(server.empty()) << "OxCommon.dll is registered";
    const ScopedHModule common(LoadLibraryW(server.c_str()));
    const ScopedHModule hostLocale(LoadLibraryW(layoutPath(L"..\\host\\ja-JP\\QuiltworkViewerRes.dll").c_str()));
    ASSERT_NE(nullptr, hostLocale.get());
    const std::optional<oxcommon::Hooks> hooks = oxcommon::findHooks();
    ASSERT_TRUE(hooks);
    hooks->setLocaleLibrary(hostLocale.get());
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
    hooks->setLocaleLibrary(nullptr);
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

} // namespace
} // namespace tessel::test
