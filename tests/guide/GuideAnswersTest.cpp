// The answers the guide gives for what happens before the module runs, taken from COM and from the
// built module here, each of which the guide must state in its own words: a ProgID that is not
// registered, a class that is not registered, CMetaData through COM and through the module's own
// DllGetClassObject. And the installer package the guide tells to install, by its file name.
#include "Tessel.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string guide()
{
    std::ifstream file(TESSEL_GUIDE_PATH, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "0x80040154 (`REGDB_E_CLASSNOTREG`)", as the guide writes an answer.
std::string answer(HRESULT hr, const char* name)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return std::string(code) + " (`" + name + "`)";
}

// A class id that no prefix registers.
constexpr CLSID kUnknownClass = {0x3b1e6f0a, 0x95c4, 0x4d27, {0x8e, 0x61, 0x0f, 0x2a, 0xd4, 0x7c, 0x19, 0xb5}};

class GuideAnswers : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { CoUninitialize(); }

    void expectInTheGuide(HRESULT hr, HRESULT expected, const char* name)
    {
        EXPECT_EQ(expected, hr) << name;
        const std::string text = answer(hr, name);
        EXPECT_NE(std::string::npos, guide().find(text)) << text << " is not in docs/hosts.md";
    }
};

TEST_F(GuideAnswers, AProgIdThatIsNotRegistered)
{
    CLSID clsid;
    expectInTheGuide(CLSIDFromProgID(L"Tessel.NeverRegisteredByAnyTest.1", &clsid), CO_E_CLASSSTRING,
                     "CO_E_CLASSSTRING");
}

TEST_F(GuideAnswers, AClassThatIsNotRegisteredAndTheMetaDataClassThroughCom)
{
    struct Row {
        const char* what;
        const CLSID* clsid;
    };
    for (const Row row : {Row{"an unknown class", &kUnknownClass}, Row{"CMetaData", &CLSID_CMetaData}}) {
        SCOPED_TRACE(row.what);
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        expectInTheGuide(CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                          reinterpret_cast<void**>(&object)),
                         REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG");
        EXPECT_EQ(nullptr, object);
    }
}

TEST_F(GuideAnswers, TheModulesOwnClassObjectForAnyOtherClass)
{
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    ASSERT_TRUE(length > 0 && length < MAX_PATH);
    std::wstring path(program, length);
    path.erase(path.find_last_of(L'\\') + 1).append(L"Tessel.dll");
    const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(nullptr, module) << "cannot load Tessel.dll beside the test";
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject =
        reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    ASSERT_NE(nullptr, getClassObject);
    for (const CLSID* clsid : {&CLSID_CMetaData, &kUnknownClass}) {
        void* object = reinterpret_cast<void*>(1);
        expectInTheGuide(getClassObject(*clsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE,
                         "CLASS_E_CLASSNOTAVAILABLE");
        EXPECT_EQ(nullptr, object);
    }
    FreeLibrary(module);
}

// The guide travels in the SDK, to readers who have nothing else: a name in backticks that begins
// with a folder of the tree that the SDK does not hold would send them looking for it.
TEST(GuideFiles, NamesNoFolderOfTheTreeOutsideTheSdk)
{
    const std::string text = guide();
    for (const char* folder : {"src/", "tests/", "build/", "toolkit/", "host/", "installer/", "tools/", "cmake/",
                               "samples/review-host", "idl/", "bench/"}) {
        const std::string named = std::string("`") + folder;
        EXPECT_EQ(std::string::npos, text.find(named)) << "docs/hosts.md names " << named;
    }
}

TEST(GuideInstaller, NamesThePackageOfEachArchitectureAsTheSdkCarriesIt)
{
    for (const char* arch : {"x86", "x64"}) {
        const std::string package = std::string("Tessel-") + TESSEL_VERSION + "-" + arch + ".msi";
        EXPECT_NE(std::string::npos, guide().find(package)) << package << " is not in docs/hosts.md";
    }
}

} // namespace
