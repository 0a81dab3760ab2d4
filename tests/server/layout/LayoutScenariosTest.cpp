// Tessel.dll attached in folder layouts like the host's installations. Each suite runs in the
// layout of its own scenario, which CTest lays out first (tests/server/CMakeLists.txt): the
// module's folder "app" holds the probe, Tessel.dll, the GCC run time and the en-US locale
// resources, and the scenario adds the host's folders and libraries around it.
#include "LayoutProbe.h"

#include "driver/MarkupDriver.h"
#include "com/Scoped.h"
#include "oxcommon/OxCommonHooks.h"
#include "PlanwrightClasses.h"

#include "Tessel.h"
#include "hostcom/ProcAddress.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

const std::vector<const wchar_t*> kToolkitFiles = {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll",
                                                   L"kvxapp_wt.1.6.0.dll"};
// Libraries of the toolkit that the module does not use; the layouts plant libraries of these names.
const std::vector<const wchar_t*> kUnusedToolkitFiles = {L"vecttk_wt.7.12.601.dll", L"meshtk_wt.1.6.1555.dll",
                                                         L"pgml_wt.7.6.0.dll"};
const std::vector<const wchar_t*> kNotificationsAndLocaleFiles = {L"Notifications.dll", L"QuiltworkViewerRes.dll"};
// Every library that the attach sequence loads or might try.
const std::vector<const wchar_t*> kAttachFiles = [] {
    std::vector<const wchar_t*> files = kToolkitFiles;
    files.insert(files.end(), kUnusedToolkitFiles.begin(), kUnusedToolkitFiles.end());
    files.insert(files.end(), kNotificationsAndLocaleFiles.begin(), kNotificationsAndLocaleFiles.end());
    return files;
}();

std::vector<std::wstring> filesIn(const std::wstring& folder, const std::vector<const wchar_t*>& files)
{
    std::vector<std::wstring> paths;
    for (const wchar_t* file : files) {
        paths.push_back(folder + file);
    }
    return paths;
}

std::vector<std::wstring> joined(std::vector<std::wstring> first, const std::vector<std::wstring>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

#define EXPECT_SAME_PATHS(expected, actual)  \
    EXPECT_TRUE(samePaths(actual, expected)) \
        << "loaded:   " << testing::PrintToString(actual) << "\nexpected: " << testing::PrintToString(expected)

ScopedHModule loadByPath(const wchar_t* relative)
{
    return ScopedHModule(LoadLibraryW(layoutPath(relative).c_str()));
}

// The module's folder holds the notifications library and the locale resources it loads last.
std::vector<std::wstring> notificationsAndLocaleBesideModule()
{
    return layoutPaths({L"Notifications.dll", L"en-US\\QuiltworkViewerRes.dll"});
}

// The host keeps OxCommon.dll and the toolkit in a folder off the search path; it has loaded
// OxCommon.dll from there when it loads the module. Libraries of the unused toolkit names lie
// there too, each of them a library that loads.
class HostFolderToolkit : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(loadedLibrary(oxcommon::fileName)) << "no other OxCommon.dll is loaded";
        common_ = loadByPath(L"..\\host\\OxCommon.dll");
        ASSERT_NE(common_.get(), nullptr);
    }

    // Following the host's language, the module had COM load the registered OxCommon.dll.
    void TearDown() override
    {
        common_.reset();
        CoFreeUnusedLibrariesEx(0, 0);
    }

private:
    ScopedHModule common_;
};

TEST_F(HostFolderToolkit, LoadsTheEnabledToolkitLibrariesFromTheHostFolderInOrderAndFreesThemAtDetach)
{
    const std::vector<std::wstring> expected =
        joined(filesIn(layoutPath(L"..\\host\\"), kToolkitFiles), notificationsAndLocaleBesideModule());
    {
        LoadRecorder recorder;
        ASSERT_TRUE(recorder.active());
        TesselModule tessel;
        ASSERT_NE(tessel.handle(), nullptr);
        ASSERT_EQ(S_OK, tessel.use());
        EXPECT_SAME_PATHS(expected, recorder.loadsOf(kAttachFiles));
        for (const wchar_t* unused : kUnusedToolkitFiles) {
            EXPECT_FALSE(loadedLibrary(unused)) << testing::PrintToString(unused);
        }
    }
    for (const std::wstring& library : expected) {
        EXPECT_FALSE(isLoaded(library)) << testing::PrintToString(library) << " is freed when the module is";
    }
}

TEST_F(HostFolderToolkit, CreatesAMarkupThroughTheDelayedBinding)
{
    TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&classObject)));

    // The driver binds the toolkit by name at load time, to the libraries the module loaded.
    const ScopedHModule driver = loadByPath(kMarkupDriverFile);
    ASSERT_NE(driver.get(), nullptr);
    const auto createSampleMarkup = hostcom::procAddress<CreateSampleMarkup>(driver.get(), kCreateSampleMarkupExport);
    ASSERT_NE(createSampleMarkup, nullptr);
    ScopedBstr label;
    EXPECT_EQ(S_OK, createSampleMarkup(classObject.Get(), L"Door width", label.receive()));
    EXPECT_STREQ(L"Door width", label.c_str());
    for (const wchar_t* file : kToolkitFiles) {
        const std::wstring host = layoutPath(L"..\\host\\") + file;
        const std::wstring loaded = loadedLibrary(file).value_or(L"");
        EXPECT_TRUE(samePath(loaded, host))
            << testing::PrintToString(loaded) << " is not " << testing::PrintToString(host);
    }
}

// Three times: the module loaded, a creation that binds the toolkit lazily, the report, the
// module freed. Each time the toolkit goes with the module: the lazy binding's references too.
TEST_F(HostFolderToolkit, GivesBackTheLazyBindingsReferencesWhenFreed)
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        {
            TesselModule tessel;
            ASSERT_NE(tessel.handle(), nullptr);
            ComPtr<IClassFactory> factoryClass;
            ComPtr<IClassFactory> mapClass;
            ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factoryClass)));
            ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&mapClass)));
            ComPtr<IMetaDataFactory4> factory;
            ComPtr<IIdMap3> map;
            ASSERT_EQ(S_OK, factoryClass->CreateInstance(nullptr, IID_PPV_ARGS(&factory)));
            ASSERT_EQ(S_OK, mapClass->CreateInstance(nullptr, IID_PPV_ARGS(&map)));
            int instanceCalls = 0;
            giveNoInstancesHelper(factory.Get(), instanceCalls);
            EXPECT_EQ(E_FAIL, createPlainMetaData(factory.Get())) << "the helper makes no instance";
            EXPECT_EQ(2, instanceCalls) << "the creation reached the helper, through the toolkit's strings";
            ScopedBstr report;
            EXPECT_EQ(E_FAIL, map->getMetaDataMapText(report.receive()));
        }
        for (const wchar_t* file : kToolkitFiles) {
            EXPECT_FALSE(loadedLibrary(file)) << testing::PrintToString(file) << " after cycle " << cycle;
        }
    }
}

using EntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);

// The entry point that the loader calls, as the image's header names it.
EntryPoint imageEntryPoint(HMODULE module)
{
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return reinterpret_cast<EntryPoint>(const_cast<BYTE*>(base) + headers->OptionalHeader.AddressOfEntryPoint);
}

// The detach of a process that ends, as the loader makes it (the image's entry point, a reserved
// argument that is not null), runs nothing of the module, not even the run time's exit handlers,
// and leaves the module as it was: the toolkit, the notifications and the locale libraries stay
// loaded, the class table keeps its class objects, and the module goes on answering until it is
// freed. The exported DllMain, called so by a host, does nothing either.
TEST_F(HostFolderToolkit, DoesNothingAtTheDetachOfAProcessThatEnds)
{
    const std::vector<std::wstring> loaded =
        joined(filesIn(layoutPath(L"..\\host\\"), kToolkitFiles), notificationsAndLocaleBesideModule());
    {
        TesselModule tessel;
        ASSERT_NE(tessel.handle(), nullptr);
        ComPtr<IClassFactory> before;
        ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&before)));
        int processEnding = 0;
        EXPECT_TRUE(imageEntryPoint(tessel.handle())(tessel.handle(), DLL_PROCESS_DETACH, &processEnding));
        const auto dllMain = hostcom::procAddress<EntryPoint>(tessel.handle(), "DllMain");
        ASSERT_NE(dllMain, nullptr);
        EXPECT_TRUE(dllMain(tessel.handle(), DLL_PROCESS_DETACH, &processEnding));
        for (const std::wstring& library : loaded) {
            EXPECT_TRUE(isLoaded(library)) << testing::PrintToString(library) << " is left loaded";
        }
        ComPtr<IClassFactory> classObject;
        ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject)));
        EXPECT_EQ(before.Get(), classObject.Get()) << "the class table kept its class object";
        ComPtr<IIdMap3> map;
        ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_PPV_ARGS(&map)));
        MarkupId id = 0;
        EXPECT_EQ(S_OK, map->getNextMarkupId(&id));
    }
    for (const std::wstring& library : loaded) {
        EXPECT_FALSE(isLoaded(library)) << testing::PrintToString(library) << " is freed when the module is";
    }
}

// A whole review round through the driver, which binds the toolkit that the module loaded.
void expectReviewRound(const TesselModule& tessel, const wchar_t* driverFile)
{
    ComPtr<IClassFactory> factoryClass;
    ComPtr<IClassFactory> mapClass;
    ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factoryClass)));
    ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&mapClass)));
    const ScopedHModule driver = loadByPath(driverFile);
    ASSERT_NE(driver.get(), nullptr) << "the driver binds the toolkit the module loaded";
    const auto reviewRound = hostcom::procAddress<ReviewRound>(driver.get(), kReviewRoundExport);
    ASSERT_NE(reviewRound, nullptr);
    int steps = 0;
    EXPECT_EQ(S_OK, reviewRound(factoryClass.Get(), mapClass.Get(), &steps)) << "after " << steps << " steps";
    EXPECT_EQ(24, steps);
}

// The host keeps the toolkit beside its program and has no OxCommon.dll at all.
TEST(ToolkitBesideProgram, RunsAWholeReviewRound)
{
    CLSID clsid;
    ASSERT_NE(S_OK, CLSIDFromProgID(oxcommon::toggleProgId, &clsid)) << "no class is registered for OxCommon";
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(filesIn(layoutPath(L""), kToolkitFiles), recorder.loadsOf(kToolkitFiles));
    expectReviewRound(tessel, kMarkupDriverFile);
    EXPECT_FALSE(loadedLibrary(oxcommon::fileName));
}

// The host's program lies in a folder of its own and loads Tessel.dll by its full path from
// another; the toolkit lies beside the host's OxCommon.dll in a third.
TEST(ModuleInAnotherFolder, RunsAWholeReviewRound)
{
    const ScopedHModule common = loadByPath(L"..\\host\\OxCommon.dll");
    ASSERT_NE(common.get(), nullptr);
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel(L"..\\app\\Tessel.dll");
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(filesIn(layoutPath(L"..\\host\\"), kToolkitFiles), recorder.loadsOf(kToolkitFiles));
    expectReviewRound(tessel, kMarkupDriverFile);
}

// The module's own folder holds a copy of kvxcore as well: the standard search finds it first.
TEST(StandardSearchFirst, TakesTheToolkitLibraryThatTheStandardSearchFinds)
{
    const ScopedHModule common = loadByPath(L"..\\host\\OxCommon.dll");
    ASSERT_NE(common.get(), nullptr);
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    const std::vector<std::wstring> expected = joined(
        layoutPaths({L"kvxcore_wt.1.6.0.dll", L"..\\host\\kvxtk_wt.7.6.0.dll", L"..\\host\\kvxapp_wt.1.6.0.dll"}),
        notificationsAndLocaleBesideModule());
    EXPECT_SAME_PATHS(expected, recorder.loadsOf(kAttachFiles));
}

// A library of kvxcore's name lies in the current folder and one of kvxtk's name in a folder on
// PATH, both of which the standard search offers before the host's folder: the module leaves them
// alone and takes the host's.
TEST(PlantedInCurrentFolder, TakesTheToolkitLibrariesFromTheHostFolderAndNotTheCurrentFolderOrPath)
{
    const ScopedHModule common = loadByPath(L"..\\host\\OxCommon.dll");
    ASSERT_NE(common.get(), nullptr);
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, current));
    const std::wstring onPath = layoutPath(L"..\\path");
    wchar_t path[4096] = {};
    GetEnvironmentVariableW(L"PATH", path, ARRAYSIZE(path));
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", (onPath + L";" + path).c_str()));
    const std::vector<std::wstring> planted = {std::wstring(current) + L"\\kvxcore_wt.1.6.0.dll",
                                               onPath + L"\\kvxtk_wt.7.6.0.dll"};
    for (const std::wstring& file : planted) {
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(file.c_str()))
            << "the layout plants " << testing::PrintToString(file);
    }
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    // A creation binds the toolkit lazily, to the libraries of the host's folder.
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&classObject)));
    ComPtr<IMetaDataFactory4> factory;
    ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_PPV_ARGS(&factory)));
    int instanceCalls = 0;
    giveNoInstancesHelper(factory.Get(), instanceCalls);
    EXPECT_EQ(E_FAIL, createPlainMetaData(factory.Get())) << "the helper makes no instance";
    EXPECT_EQ(2, instanceCalls);
    for (const std::wstring& file : planted) {
        EXPECT_FALSE(isLoaded(file)) << testing::PrintToString(file);
    }
    for (const wchar_t* file : kToolkitFiles) {
        const std::wstring loaded = loadedLibrary(file).value_or(L"");
        EXPECT_TRUE(samePath(loaded, layoutPath(L"..\\host\\") + file)) << testing::PrintToString(loaded);
    }
}

// OxCommon.dll is not loaded and the toolkit is not beside the module: the module has COM load
// the registered OxCommon.dll and finds the toolkit in its folder.
TEST(CommonLibraryThroughItsClass, HasComLoadTheCommonLibraryAndLetsItsObjectGo)
{
    const std::wstring server = registeredServer(oxcommon::toggleClsid);
    ASSERT_FALSE(server.empty()) << "OxCommon.dll is registered";
    ASSERT_FALSE(loadedLibrary(oxcommon::fileName));
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_TRUE(samePath(loadedLibrary(oxcommon::fileName).value_or(L""), server));
    EXPECT_SAME_PATHS(filesIn(folderOf(server), kToolkitFiles), recorder.loadsOf(kToolkitFiles));
    const std::optional<oxcommon::Hooks> hooks = oxcommon::findHooks();
    ASSERT_TRUE(hooks);
    EXPECT_EQ(0, hooks->liveObjects()) << "no object or class object of OxCommon.dll is left";
}

// The host has loaded PlanwrightDll.dll from a folder without the notifications library, and
// the module's folder holds none either: the notifications library cannot be loaded.
TEST(NotificationsMissing, EndsTheAttachSequenceBeforeTheLocaleResourcesAndTheModuleStaysLoaded)
{
    const ScopedHModule host = loadByPath(L"..\\host\\PlanwrightDll.dll");
    ASSERT_NE(host.get(), nullptr);
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(std::vector<std::wstring>(), recorder.loadsOf(kNotificationsAndLocaleFiles));
    ComPtr<IClassFactory> classObject;
    EXPECT_EQ(S_OK, tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject)));
}

// The host has loaded PlanwrightDll.dll from its folder, which holds the notifications library.
TEST(NotificationsBesideHostLibrary, LoadsTheNotificationsLibraryFromTheHostLibrarysFolder)
{
    const ScopedHModule host = loadByPath(L"..\\host\\PlanwrightDll.dll");
    ASSERT_NE(host.get(), nullptr);
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(layoutPaths({L"..\\host\\Notifications.dll", L"en-US\\QuiltworkViewerRes.dll"}),
                      recorder.loadsOf(kNotificationsAndLocaleFiles));
}

// PlanwrightDll.dll is not loaded: the module has COM load the registered one and takes the
// notifications library from its folder.
TEST(NotificationsThroughHostLibraryClass, HasComLoadTheHostLibraryAndLetsItsObjectGo)
{
    const std::wstring server = registeredServer(planwright::aboutBoxClsid);
    ASSERT_FALSE(server.empty()) << "PlanwrightDll.dll is registered";
    ASSERT_FALSE(loadedLibrary(planwright::fileName));
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    const std::optional<std::wstring> host = loadedLibrary(planwright::fileName);
    ASSERT_TRUE(host);
    EXPECT_TRUE(samePath(*host, server));
    EXPECT_SAME_PATHS(std::vector<std::wstring>(
                          {folderOf(server) + L"Notifications.dll", layoutPath(L"en-US\\QuiltworkViewerRes.dll")}),
                      recorder.loadsOf(kNotificationsAndLocaleFiles));
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    const auto canUnloadNow =
        hostcom::procAddress<CanUnloadNow>(GetModuleHandleW(planwright::fileName), "DllCanUnloadNow");
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(S_OK, canUnloadNow()) << "no object of PlanwrightDll.dll is left";
}

// The module lies in a folder Quiltwork of the viewer's installation, whose parent folder holds
// the notifications library.
TEST(NotificationsAboveViewerFolder, LoadsTheNotificationsLibraryFromTheFolderAboveTheViewersFolder)
{
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(layoutPaths({L"..\\..\\Notifications.dll", L"en-US\\QuiltworkViewerRes.dll"}),
                      recorder.loadsOf(kNotificationsAndLocaleFiles));
}

// A machine without the host: no OxCommon.dll anywhere and no class registered for it.
TEST(NoHost, LoadsNoToolkitLibraryAndGoesOnWithTheAttachSequence)
{
    CLSID clsid;
    ASSERT_NE(S_OK, CLSIDFromProgID(oxcommon::toggleProgId, &clsid)) << "no class is registered for OxCommon";
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    const TesselModule tessel;
    ASSERT_NE(tessel.handle(), nullptr);
    ASSERT_EQ(S_OK, tessel.use());
    EXPECT_SAME_PATHS(notificationsAndLocaleBesideModule(), recorder.loadsOf(kAttachFiles));
    EXPECT_FALSE(loadedLibrary(oxcommon::fileName));
}

} // namespace
} // namespace tessel::test
