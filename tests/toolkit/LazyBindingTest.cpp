// A DLL linked with the toolkit's delay-load libraries loads while no toolkit
// library is loaded, and binds the three of them on its first calls.
#include "probe/LazyBindingProbe.h"
#include "hostcom/ProcAddress.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr const wchar_t* toolkitLibraries[] = {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"};

TEST(LazyBinding, ProbeLoadsWithoutTheToolkitAndBindsItOnFirstCall)
{
    for (const wchar_t* library : toolkitLibraries) {
        ASSERT_EQ(nullptr, GetModuleHandleW(library)) << "this program must not link the toolkit";
    }
    const HMODULE probe = LoadLibraryW(L"kvx_lazy_probe.dll");
    ASSERT_NE(nullptr, probe) << "error " << GetLastError();
    for (const wchar_t* library : toolkitLibraries) {
        EXPECT_EQ(nullptr, GetModuleHandleW(library))
            << testing::PrintToString(std::wstring(library)) << " was bound at load time";
    }
    const auto run = hostcom::procAddress<KvxProbeRun>(probe, kvxProbeRunName);
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(0, run());
    for (const wchar_t* library : toolkitLibraries) {
        EXPECT_NE(nullptr, GetModuleHandleW(library))
            << testing::PrintToString(std::wstring(library)) << " was not bound by the calls";
    }
    FreeLibrary(probe);
}

} // namespace
