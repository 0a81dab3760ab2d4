// Library loading below the attach sequence: names, the reference path of the viewer's folder,
// the two load attempts and their exception, and unloading. The probe libraries lie in
// bin/server-probes/, off the program's search path; the dependent one imports the base one.
#include "libraries/LibraryLoading.h"
#include "libraries/LibraryLoadError.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tessel {
namespace {

namespace fs = std::filesystem;

std::wstring programFolder()
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, fileName, MAX_PATH);
    const std::wstring path(fileName, length);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring probeFolder()
{
    return programFolder() + L"server-probes\\";
}

// A file name in the probe folder: only its folder counts, so no such file need exist.
std::wstring probeReference()
{
    return probeFolder() + L"reference.txt";
}

bool isLoaded(const std::wstring& path)
{
    return GetModuleHandleW(path.c_str()) != nullptr;
}

std::wstring loadedFileName(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(name), path, MAX_PATH);
    return std::wstring(path, length);
}

struct NameRow {
    std::size_t index;
    std::optional<std::wstring> name;
};

const NameRow kNameRows[] = {
    {0, L"kvxcore_wt.1.6.0"}, {1, L"vecttk_wt.7.12.601"}, {2, L"meshtk_wt.1.6.1555"}, {3, L"pgml_wt.7.6.0"},
    {4, L"kvxtk_wt.7.6.0"},   {5, L"kvxapp_wt.1.6.0"},    {6, std::nullopt},          {64, std::nullopt},
};

TEST(KvxLibraryName, IsTheBaseNameAndTheVersionOfTheEntry)
{
    for (const NameRow& row : kNameRows) {
        EXPECT_EQ(row.name, libraryLoading::kvxLibraryName(row.index)) << "entry " << row.index;
    }
}

struct IndexRow {
    const char* fileName;
    std::optional<std::size_t> index;
};

// File names as the lazy binding asks for them: the module uses kvxcore, kvxtk and kvxapp only.
const IndexRow kIndexRows[] = {
    {"kvxcore_wt.1.6.0.dll", 0},
    {"KVXCORE_WT.1.6.0.DLL", 0},
    {"kvxtk_wt.7.6.0.dll", 4},
    {"KvxApp_Wt.1.6.0.Dll", 5},
    {"vecttk_wt.7.12.601.dll", std::nullopt},
    {"kvxcore_wt.1.6.0", std::nullopt},
    {"kvxcore_wt.1.6.0.dll ", std::nullopt},
    {"kvxcore_wt.1.6.0.dllx", std::nullopt},
    {"kvxcore_wt.1.6.dll", std::nullopt},
    {"xkvxcore_wt.1.6.0.dll", std::nullopt},
    {"kvxcore_wt.1.6.0.d\xecl", std::nullopt},
    {"", std::nullopt},
    {nullptr, std::nullopt},
};

TEST(KvxLibraryIndex, IsTheEnabledEntryOfTheWholeFileNameWithoutLetterCase)
{
    for (const IndexRow& row : kIndexRows) {
        EXPECT_EQ(row.index, libraryLoading::kvxLibraryIndex(row.fileName))
            << testing::PrintToString(row.fileName ? row.fileName : "(null)");
    }
}

struct ReferenceRow {
    const wchar_t* moduleFileName;
    std::optional<std::wstring> reference;
};

const ReferenceRow kReferenceRows[] = {
    {L"C:\\Apps\\Quiltwork\\Tessel.dll", L"c:\\apps\\Notifications.dll"},
    {L"C:\\Apps\\QUILTWORK\\Plugins\\Tessel.dll", L"c:\\apps\\Notifications.dll"},
    {L"D:\\Quiltwork\\Quiltwork\\Tessel.dll", L"d:\\Notifications.dll"},
    {L"C:\\MyQuiltwork\\Tessel.dll", L"c:\\myNotifications.dll"},
    {L"Quiltwork\\Tessel.dll", L"Notifications.dll"},
    {L"C:\\Quiltworks\\Tessel.dll", std::nullopt},
    {L"C:\\Apps\\Quiltwork", std::nullopt},
    {L"C:\\Apps\\Quilt\\work\\Tessel.dll", std::nullopt},
    {L"", std::nullopt},
};

TEST(ViewerFolderReferencePath, LiesBeforeTheFirstViewerFolderOfTheLowercasedPath)
{
    for (const ReferenceRow& row : kReferenceRows) {
        EXPECT_EQ(row.reference, libraryLoading::viewerFolderReferencePath(row.moduleFileName))
            << testing::PrintToString(row.moduleFileName);
    }
}

struct LoaderRow {
    void (*load)(std::size_t, const wchar_t*, const wchar_t*);
    const char* function;
    unsigned line;
};

const LoaderRow kLoaderRows[] = {
    {&libraryLoading::loadKvxEntry, "DllUtilities::_loadKvxLibrary", 74},
    {&libraryLoading::loadNotificationsEntry, "DllUtilities::_loadNotificationsLibrary", 162},
};

TEST(LoadLibraryEntry, ThrowsWhenNeitherTheSearchNorTheReferenceFolderOffersTheLibrary)
{
    for (const LoaderRow& row : kLoaderRows) {
        try {
            row.load(0, L"ServerProbeAbsent", probeReference().c_str());
            ADD_FAILURE() << row.function << " threw nothing";
        } catch (const LibraryLoadError& exception) {
            EXPECT_STREQ(L"Could not load library", exception.message()) << row.function;
            EXPECT_STREQ(row.function, exception.function()) << row.function;
            EXPECT_STREQ(L".\\dllutil", exception.file()) << row.function;
            EXPECT_EQ(row.line, exception.line()) << row.function;
        }
    }
}

TEST(LoadLibraryEntry, LoadsFromTheReferenceFolderWithTheLibrarysOwnDependenciesThere)
{
    const std::wstring dependent = probeFolder() + L"ServerProbeDependent.dll";
    const std::wstring base = probeFolder() + L"ServerProbeBase.dll";
    ASSERT_FALSE(isLoaded(dependent));
    libraryLoading::loadKvxEntry(0, L"ServerProbeDependent", probeReference().c_str());
    EXPECT_TRUE(isLoaded(dependent));
    EXPECT_TRUE(isLoaded(base));
    libraryLoading::unloadKvxLibraries();
    EXPECT_FALSE(isLoaded(dependent));
    EXPECT_FALSE(isLoaded(base));
}

// A reference path that names no drive and folder, or whose folder does not fit the run time's
// split, gives no folder: the library is not loaded by its bare name from the current folder,
// which holds it here, nor by a cut path.
TEST(LoadLibraryEntry, LoadsNothingBesideAReferencePathWithoutAFolder)
{
    const std::wstring base = probeFolder() + L"ServerProbeBase.dll";
    wchar_t previous[MAX_PATH] = {};
    ASSERT_NE(0u, GetCurrentDirectoryW(MAX_PATH, previous));
    ASSERT_TRUE(SetCurrentDirectoryW(probeFolder().c_str()));
    const std::wstring overlong = L"C:\\" + std::wstring(300, L'd') + L"\\reference.txt";
    for (const wchar_t* reference : {L"reference.txt", L"server-probes\\reference.txt", overlong.c_str()}) {
        EXPECT_THROW(libraryLoading::loadKvxEntry(0, L"ServerProbeBase", reference), LibraryLoadError)
            << testing::PrintToString(reference);
        EXPECT_FALSE(isLoaded(base)) << testing::PrintToString(reference);
    }
    SetCurrentDirectoryW(previous);
    libraryLoading::unloadKvxLibraries();
}

// A copy of the notifications library in a folder of its own, removed again with it.
class NotificationsCopy {
public:
    NotificationsCopy()
        : folder_(fs::temp_directory_path() / (L"tessel-server-" + std::to_wstring(GetCurrentProcessId())))
    {
        fs::create_directories(folder_);
        fs::copy_file(programFolder() + L"Notifications.dll", folder_ / L"Notifications.dll",
                      fs::copy_options::overwrite_existing);
    }
    ~NotificationsCopy()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    NotificationsCopy(const NotificationsCopy&) = delete;
    NotificationsCopy& operator=(const NotificationsCopy&) = delete;

    std::wstring reference() const { return (folder_ / L"reference.txt").wstring(); }

private:
    fs::path folder_;
};

TEST(LoadLibraryEntry, TakesWhatTheStandardSearchFindsFirst)
{
    const NotificationsCopy copy;
    libraryLoading::loadNotificationsEntry(0, L"Notifications", copy.reference().c_str());
    EXPECT_EQ(programFolder() + L"Notifications.dll", loadedFileName(L"Notifications.dll"))
        << "the program's folder comes first in the standard search";
    libraryLoading::unloadNotificationsLibraries();
    EXPECT_FALSE(isLoaded(programFolder() + L"Notifications.dll"));
}

TEST(UnloadLibraries, FreesNothingTheSecondTimeNorWithoutALoad)
{
    const std::wstring dependent = probeFolder() + L"ServerProbeDependent.dll";
    // The test's own reference: the library stays loaded unless the unloads free more than they loaded.
    ScopedHModule own(LoadLibraryExW(dependent.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_NE(nullptr, own.get());
    libraryLoading::unloadKvxLibraries();
    libraryLoading::unloadNotificationsLibraries();
    EXPECT_TRUE(isLoaded(dependent)) << "an unload without a load";
    libraryLoading::loadKvxEntry(0, L"ServerProbeDependent", probeReference().c_str());
    libraryLoading::unloadKvxLibraries();
    libraryLoading::unloadKvxLibraries();
    EXPECT_TRUE(isLoaded(dependent)) << "a second unload";
    own.reset();
    EXPECT_FALSE(isLoaded(dependent));
}

} // namespace
} // namespace tessel
