// Tessel.dll, and the host's OxCommon.dll beside which the toolkit lies, at paths of 259 and 300
// characters. A path of 259 characters is the longest that the system reports whole in a buffer
// of MAX_PATH; one of 300 is reported cut short. A module path that is cut short fails the steps
// that need its folder (the locale library is not loaded beside it, the toolkit is not looked for
// beside it), and nothing is loaded by a cut or relative path: the layout plants libraries of
// those names in the current folder. The module answers all the same.
#include "LayoutProbe.h"

#include "com/Scoped.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kLongPrefix[] = L"\\\\?\\";

const std::vector<const wchar_t*> kToolkitFiles = {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll",
                                                   L"kvxapp_wt.1.6.0.dll"};

// A folder below the layout whose files `name` have full paths of exactly `length` characters.
std::wstring folderForLength(const wchar_t* scenario, const std::wstring& name, std::size_t length)
{
    const std::wstring base = layoutPath(L"..\\") + scenario + L"\\";
    const std::size_t padding = length - base.size() - name.size() - 1;
    return base + std::wstring(padding, L'p') + L"\\";
}

// Copies a file of the layout to folder + name, making the folders on the way.
bool copyInto(const std::wstring& folder, const std::wstring& relativeSource, const std::wstring& name)
{
    const std::wstring target = folder + name;
    for (std::size_t slash = target.find(L'\\', 3); slash != std::wstring::npos;
         slash = target.find(L'\\', slash + 1)) {
        CreateDirectoryW((kLongPrefix + target.substr(0, slash)).c_str(), nullptr);
    }
    return CopyFileW(layoutPath(relativeSource).c_str(), (kLongPrefix + target).c_str(), FALSE) != 0;
}

HMODULE loadLong(const std::wstring& path)
{
    return LoadLibraryW((kLongPrefix + path).c_str());
}

bool cwdHolds(const wchar_t* relative)
{
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    return GetFileAttributesW((std::wstring(current) + L"\\" + relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool inFolder(const std::wstring& path, const std::wstring& folder)
{
    std::wstring plain = path;
    if (plain.rfind(kLongPrefix, 0) == 0) {
        plain = plain.substr(4);
    }
    return plain.size() > folder.size() && samePath(plain.substr(0, folder.size()), folder);
}

// Tessel.dll with its locale library at a path of `length` characters.
void expectModuleAt(const wchar_t* scenario, std::size_t length, bool cutShort)
{
    const std::wstring folder = folderForLength(scenario, L"Tessel.dll", length);
    ASSERT_EQ(length, (folder + L"Tessel.dll").size());
    ASSERT_TRUE(copyInto(folder, L"Tessel.dll", L"Tessel.dll"));
    ASSERT_TRUE(copyInto(folder, L"en-US\\QuiltworkViewerRes.dll", L"en-US\\QuiltworkViewerRes.dll"));
    ASSERT_TRUE(cwdHolds(L"en-US\\QuiltworkViewerRes.dll")) << "the layout plants a locale library";
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    ScopedHModule tessel(loadLong(folder + L"Tessel.dll"));
    ASSERT_NE(nullptr, tessel.get()) << "error " << GetLastError();
    wchar_t reported[MAX_PATH] = {};
    const DWORD reportedLength = GetModuleFileNameW(tessel.get(), reported, MAX_PATH);
    ASSERT_EQ(cutShort, reportedLength >= MAX_PATH) << "the system reports the path " << (cutShort ? "cut" : "whole");

    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject = hostcom::procAddress<GetClassObject>(tessel.get(), "DllGetClassObject");
    ASSERT_NE(nullptr, getClassObject);
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK, getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject)));
    ComPtr<IIdMap3> map;
    ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_PPV_ARGS(&map)));
    MarkupId id = 0;
    EXPECT_EQ(S_OK, map->getNextMarkupId(&id));

    const std::vector<std::wstring> locales = recorder.loadsOf({L"QuiltworkViewerRes.dll"});
    if (cutShort) {
        EXPECT_TRUE(locales.empty()) << testing::PrintToString(locales);
    }
    for (const std::wstring& locale : locales) {
        EXPECT_TRUE(inFolder(locale, folder)) << testing::PrintToString(locale) << " lies beside the module";
    }
}

TEST(LongModulePath, TakesTheLocaleLibraryOnlyFromTheFolderOfAModulePathOf259Characters)
{
    expectModuleAt(L"module259", 259, false);
}

TEST(LongModulePath, LoadsNoLocaleLibraryForAModulePathOf300Characters)
{
    expectModuleAt(L"module300", 300, true);
}

// OxCommon.dll, with the toolkit beside it, at a path of `length` characters, loaded by the host.
void expectCommonLibraryAt(const wchar_t* scenario, std::size_t length, bool cutShort)
{
    const std::wstring folder = folderForLength(scenario, L"OxCommon.dll", length);
    ASSERT_TRUE(copyInto(folder, L"..\\host\\OxCommon.dll", L"OxCommon.dll"));
    for (const wchar_t* file : kToolkitFiles) {
        ASSERT_TRUE(copyInto(folder, std::wstring(L"..\\host\\") + file, file));
    }
    ASSERT_TRUE(cwdHolds(L"kvxcore_wt.1.6.0.dll")) << "the layout plants a toolkit library";
    const ScopedHModule common(loadLong(folder + L"OxCommon.dll"));
    ASSERT_NE(nullptr, common.get()) << "error " << GetLastError();
    LoadRecorder recorder;
    ASSERT_TRUE(recorder.active());
    {
        const TesselModule tessel;
        ASSERT_NE(nullptr, tessel.handle());
        ASSERT_EQ(S_OK, tessel.use());
        ComPtr<IClassFactory> classObject;
        ASSERT_EQ(S_OK, tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&classObject)));
        ComPtr<IMetaDataFactory4> factory;
        ASSERT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_PPV_ARGS(&factory)));
        int instanceCalls = 0;
        giveNoInstancesHelper(factory.Get(), instanceCalls);
        const std::vector<std::wstring> toolkit = recorder.loadsOf(kToolkitFiles);
        for (const std::wstring& library : toolkit) {
            EXPECT_TRUE(inFolder(library, folder)) << testing::PrintToString(library) << " lies beside OxCommon.dll";
        }
        const bool reached = toolkit.size() == kToolkitFiles.size();
        EXPECT_EQ(reached ? E_FAIL : kLibraryMissing, createPlainMetaData(factory.Get()));
        if (cutShort) {
            EXPECT_TRUE(toolkit.empty()) << testing::PrintToString(toolkit);
        }
    }
}

TEST(LongCommonLibraryPath, TakesTheToolkitOnlyFromTheFolderOfACommonLibraryPathOf259Characters)
{
    expectCommonLibraryAt(L"common259", 259, false);
}

TEST(LongCommonLibraryPath, LooksForNoToolkitBesideACommonLibraryPathOf300Characters)
{
    expectCommonLibraryAt(L"common300", 300, true);
}

} // namespace
} // namespace tessel::test
