// Tessel.dll in layouts that lack a toolkit library, the whole toolkit or the notifications
// library: the module loads, registers and answers, every call that would reach the toolkit
// answers that a library is missing, and the host process lives on. The probe does not bind the
// toolkit itself, so that it runs where the toolkit is missing.
#include "LayoutProbe.h"

#include "com/Scoped.h"
#include "contracts/host/TypedInstanceHelper.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kFactoryServerKey[] = L"CLSID\\{C47A9E05-2D6B-4F31-A8C2-93E1B65D0F74}\\InprocServer32";

// HKEY_CLASSES_ROOT of this process redirected to a scratch key for as long as this lives, so
// that registering the layout's module leaves the prefix's classes alone.
class ScratchClassesRoot {
public:
    ScratchClassesRoot() : name_(L"Software\\TesselLayoutProbe" + std::to_wstring(GetCurrentProcessId()))
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key_.receive(),
                            nullptr) == ERROR_SUCCESS) {
            active_ = RegOverridePredefKey(HKEY_CLASSES_ROOT, key_.get()) == ERROR_SUCCESS;
        }
    }
    ~ScratchClassesRoot()
    {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        key_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    }
    ScratchClassesRoot(const ScratchClassesRoot&) = delete;
    ScratchClassesRoot& operator=(const ScratchClassesRoot&) = delete;

    bool active() const { return active_; }
    HKEY key() const { return key_.get(); }

private:
    std::wstring name_;
    ScopedHKey key_;
    bool active_ = false;
};

HRESULT callExport(HMODULE module, const char* name)
{
    const auto entry = hostcom::procAddress<HRESULT(STDAPICALLTYPE*)()>(module, name);
    return entry ? entry() : E_FAIL;
}

std::wstring defaultValue(HKEY root, const wchar_t* key)
{
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(root, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return {};
    }
    return value;
}

void expectRegisters(const TesselModule& tessel)
{
    const ScratchClassesRoot classes;
    ASSERT_TRUE(classes.active());
    EXPECT_EQ(S_OK, callExport(tessel.handle(), "DllRegisterServer"));
    EXPECT_TRUE(samePath(layoutPath(L"Tessel.dll"), defaultValue(classes.key(), kFactoryServerKey)));
    EXPECT_EQ(S_OK, callExport(tessel.handle(), "DllUnregisterServer"));
}

// The module loads, registers, serves both classes, and answers kLibraryMissing for the calls
// that would reach the toolkit, without asking the helper for an instance; none of `absent` is
// loaded afterwards.
void expectAnswersWithoutToolkit(const std::vector<const wchar_t*>& absent)
{
    TesselModule tessel;
    ASSERT_NE(nullptr, tessel.handle()) << "Tessel.dll loads (error " << GetLastError() << ")";
    expectRegisters(tessel);
    {
        BothClasses made;
        ASSERT_EQ(S_OK, createBothClasses(tessel, made));
        const ComPtr<IMetaDataFactory4>& factory = made.factory;
        const ComPtr<IIdMap2>& idMap = made.idMap;

        // Without a viewer the helper is refused its document, but the factory keeps it.
        int instanceCalls = 0;
        giveNoInstancesHelper(factory.Get(), instanceCalls);
        EXPECT_EQ(kLibraryMissing, createPlainMetaData(factory.Get()));
        EXPECT_EQ(0, instanceCalls) << "the helper was asked for an instance";

        ComPtr<IMetaData2> created;

        int instance = 0;
        VARIANT handle;
        handle.vt = VT_BYREF;
        handle.byref = &instance;
        EXPECT_EQ(kLibraryMissing, factory->CreateMetaDataFromInstance(handle, ScopedBstr(L"Sheet 1").get(), &created));

        MarkupId id = 0;
        EXPECT_EQ(S_OK, idMap->getNextMarkupId(&id));
        EXPECT_GT(id, 0);
        ScopedBstr name;
        EXPECT_EQ(S_OK, factory->GetUsername(name.receive()));
    }
    EXPECT_EQ(S_OK, callExport(tessel.handle(), "DllCanUnloadNow"));
    for (const wchar_t* file : absent) {
        EXPECT_FALSE(loadedLibrary(file)) << testing::PrintToString(file);
    }
}

// The host has loaded OxCommon.dll from its folder, where toolkit libraries are missing.
void expectAnswersWithHostToolkitLacking(const std::vector<const wchar_t*>& absent)
{
    const ScopedHModule common(LoadLibraryW(layoutPath(L"..\\host\\OxCommon.dll").c_str()));
    ASSERT_NE(nullptr, common.get());
    expectAnswersWithoutToolkit(absent);
}

TEST(ToolkitWithoutCore, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    expectAnswersWithHostToolkitLacking({L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"});
}

TEST(ToolkitWithoutTk, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    expectAnswersWithHostToolkitLacking({L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"});
}

TEST(ToolkitWithoutApp, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    expectAnswersWithHostToolkitLacking({L"kvxapp_wt.1.6.0.dll"});
}

TEST(ToolkitAbsent, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    expectAnswersWithHostToolkitLacking({L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"});
}

// A machine without the host: the module finds no toolkit to load at all.
TEST(NoHost, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    expectAnswersWithoutToolkit({L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"});
}

// No toolkit, and the host has loaded PlanwrightDll.dll from a folder without the notifications
// library: reporting that library missing needs no toolkit either.
TEST(NotificationsMissingWithoutToolkit, LoadsRegistersAndAnswersThatALibraryIsMissing)
{
    const ScopedHModule host(LoadLibraryW(layoutPath(L"..\\host\\PlanwrightDll.dll").c_str()));
    ASSERT_NE(nullptr, host.get());
    expectAnswersWithoutToolkit({L"kvxcore_wt.1.6.0.dll", L"Notifications.dll", L"QuiltworkViewerRes.dll"});
}

} // namespace
} // namespace tessel::test
