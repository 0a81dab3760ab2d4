// Registration of Tessel.dll as regsvr32 does it, checked in the registry entry for entry. The
// build's prefix has Tessel.dll registered when these tests start, and again when each ends.
#include "Regsvr.h"
#include "RegistrySnapshot.h"

#include "com/Scoped.h"

#include "Tessel.h"
#include "hostcom/ProcAddress.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kAppId[] = L"{9D4C2F17-E86A-4B03-A7D9-52F1C0B83E6A}";
// The same GUID as kAppId, held apart because it is expected in another place: as the default
// value of each class's TypeLib key, where kAppId is expected in the AppID values.
constexpr wchar_t kLibid[] = L"{9D4C2F17-E86A-4B03-A7D9-52F1C0B83E6A}";
// registeredKeys() lists this key but expectedEntries() has no line for it, so the comparisons
// hold only while registration leaves nothing under it.
constexpr wchar_t kMetaDataClass[] = L"CLSID\\{5A0E7C31-44B2-4D19-9E6A-0B7F2C84D3E1}";

struct ClassRow {
    const wchar_t* clsid;
    const wchar_t* progId;
    const wchar_t* independentProgId;
    const wchar_t* name;
};

const ClassRow kClasses[] = {
    {L"{C47A9E05-2D6B-4F31-A8C2-93E1B65D0F74}", L"Tessel.MetaDataFactory.1", L"Tessel.MetaDataFactory",
     L"CMetaDataFactory Object"},
    {L"{8F3D1B62-7A05-4C8E-B1D4-6E29F0A57C13}", L"Tessel.IdMap.1", L"Tessel.IdMap", L"CIdMap Object"},
};

std::wstring classKey(const ClassRow& row)
{
    return std::wstring(L"CLSID\\") + row.clsid;
}

// Every key whose content registration decides, the class key of CMetaData among them.
std::vector<std::wstring> registeredKeys()
{
    // Three fixed keys and three for each row of kClasses, nine in all. An entry under any other
    // key is not looked at, so a new class needs a row in kClasses to be checked.
    std::vector<std::wstring> keys = {std::wstring(L"AppID\\") + kAppId, L"AppID\\Tessel.DLL", kMetaDataClass};
    for (const ClassRow& row : kClasses) {
        keys.insert(keys.end(), {row.progId, row.independentProgId, classKey(row)});
    }
    return keys;
}

// Builds the snapshot that a complete registration must give, one line for each key and one for
// each value. A value line holds the path, the value's name and its text, with @ for the default
// value. The four AppID lines and 23 lines for each of the two classes make 50.
std::vector<std::wstring> expectedEntries()
{
    const std::wstring a = kAppId;
    std::vector<std::wstring> lines = {
        L"key AppID\\" + a,
        L"value AppID\\" + a + L" @ Tessel",
        L"key AppID\\Tessel.DLL",
        L"value AppID\\Tessel.DLL AppID " + a,
    };
    for (const ClassRow& row : kClasses) {
        const std::wstring p = row.progId;
        const std::wstring v = row.independentProgId;
        const std::wstring f = row.name;
        const std::wstring c = row.clsid;
        const std::wstring k = classKey(row);
        // For the id map, the CurVer line becomes "value Tessel.IdMap\CurVer @ Tessel.IdMap.1".
        // Programmable has a key line and no value line, so a value written there would fail the
        // comparison.
        lines.insert(lines.end(), {
                                      L"key " + p,
                                      L"value " + p + L" @ " + f,
                                      L"key " + p + L"\\CLSID",
                                      L"value " + p + L"\\CLSID @ " + c,
                                      L"key " + v,
                                      L"value " + v + L" @ " + f,
                                      L"key " + v + L"\\CLSID",
                                      L"value " + v + L"\\CLSID @ " + c,
                                      L"key " + v + L"\\CurVer",
                                      L"value " + v + L"\\CurVer @ " + p,
                                      L"key " + k,
                                      L"value " + k + L" @ " + f,
                                      L"value " + k + L" AppID " + a,
                                      L"key " + k + L"\\ProgID",
                                      L"value " + k + L"\\ProgID @ " + p,
                                      L"key " + k + L"\\VersionIndependentProgID",
                                      L"value " + k + L"\\VersionIndependentProgID @ " + v,
                                      L"key " + k + L"\\Programmable",
                                      L"key " + k + L"\\InprocServer32",
                                      L"value " + k + L"\\InprocServer32 @ " + tesselPath(),
                                      L"value " + k + L"\\InprocServer32 ThreadingModel apartment",
                                      L"key " + k + L"\\TypeLib",
                                      L"value " + k + L"\\TypeLib @ " + kLibid,
                                  });
    }
    // The tests compare whole vectors, where order counts, and the lines above are grouped by
    // class.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// RegCreateKeyExW also creates the missing keys along the path, so one call makes both Stale and
// Deeper. A failed ASSERT_EQ leaves only this helper; the calling test is marked as failed but
// runs on.
void createKey(const std::wstring& path)
{
    ScopedHKey key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             key.receive(), nullptr))
        << testing::PrintToString(path);
}

// A null name sets the key's default value. The size is in bytes and includes the terminating
// null: "1" takes (1 + 1) * 2 = 4 bytes.
void setValue(const std::wstring& path, const wchar_t* name, const wchar_t* text)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CLASSES_ROOT, path.c_str(), name, REG_SZ, text,
                                             static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))));
}

TEST(Registration, HoldsExactlyTheEntriesOfTheClassesAndTheAppId)
{
    EXPECT_EQ(expectedEntries(), registrySnapshot(HKEY_CLASSES_ROOT, registeredKeys()));
}

TEST(Registration, ReplacesWhatAnEarlierRegistrationLeftUnderTheClassKeys)
{
    // Declared before the registry is touched, so that its destructor registers Tessel.dll again
    // even when an ASSERT ends the test early.
    const RegisterAgainAtEnd registered;
    for (const ClassRow& row : kClasses) {
        // Nested two deep because a key that has subkeys can't be deleted with a plain
        // RegDeleteKeyW; the subtree has to be removed from the bottom up.
        createKey(classKey(row) + L"\\Stale\\Deeper");
        // This one lies under a key that registration itself creates, so writing the expected
        // entries over the old ones would not get rid of it.
        createKey(classKey(row) + L"\\Programmable\\Stale");
        setValue(classKey(row), L"Leftover", L"1");
        // The default value must be replaced by tesselPath(), whereas the other leftovers must
        // vanish.
        setValue(classKey(row) + L"\\InprocServer32", nullptr, L"C:\\Old\\Tessel.dll");
    }
    ASSERT_EQ(0u, runRegsvr32(false));
    EXPECT_EQ(expectedEntries(), registrySnapshot(HKEY_CLASSES_ROOT, registeredKeys()));
}

TEST(Registration, RegistersTheTypeLibraryWithTheModulePath)
{
    ComPtr<ITypeLib> library;
    // Loading shows that the registered library can be used; the query below shows which file the
    // registration names.
    ASSERT_EQ(S_OK, LoadRegTypeLib(LIBID_Tessel, 1, 0, 1033, &library));
    ScopedBstr path;
    ASSERT_EQ(S_OK, QueryPathOfRegTypeLib(LIBID_Tessel, 1, 0, 1033, path.receive()));
    // Compared without regard to case, since Windows paths may differ in case and still name the
    // same file.
    EXPECT_EQ(0, _wcsicmp(tesselPath().c_str(), path.c_str())) << testing::PrintToString(path.c_str());
}

TEST(Registration, UnregistrationRemovesTheEntriesAndLeavesTheKeysClsidAndAppId)
{
    const RegisterAgainAtEnd registered;
    ASSERT_EQ(0u, runRegsvr32(true));
    EXPECT_EQ(std::vector<std::wstring>(), registrySnapshot(HKEY_CLASSES_ROOT, registeredKeys()));
    // CLSID and AppID are shared by every COM server on the system, so unregistering one module
    // must take out its own subkeys and leave these parents.
    EXPECT_TRUE(registryKeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    EXPECT_TRUE(registryKeyExists(HKEY_CLASSES_ROOT, L"AppID"));
    ComPtr<ITypeLib> library;
    EXPECT_NE(S_OK, LoadRegTypeLib(LIBID_Tessel, 1, 0, 1033, &library));
    CLSID clsid;
    EXPECT_NE(S_OK, CLSIDFromProgID(L"Tessel.IdMap", &clsid));

    // Registers in the body as well as through the destructor, to check that a registration
    // starting from no entries gives the full set.
    ASSERT_EQ(0u, runRegsvr32(false));
    EXPECT_EQ(expectedEntries(), registrySnapshot(HKEY_CLASSES_ROOT, registeredKeys()));
}

using ServerFunction = HRESULT(STDAPICALLTYPE*)();

// Both exports looked up here take no arguments and return an HRESULT, so one pointer type serves.
// The pointer is valid only while the module stays loaded.
ServerFunction serverFunction(HMODULE module, const char* name)
{
    return hostcom::procAddress<ServerFunction>(module, name);
}

// Registration runs under the system default locale: the thread gets its own locale back,
// whether the operation succeeds or fails.
TEST(Registration, GivesTheThreadItsLocaleBack)
{
    const RegisterAgainAtEnd registered;
    // The module is called in this process because a locale belongs to a thread: regsvr32 would
    // run it on a thread of its own process, where the test can't look. It is freed before the
    // destructor of registered starts regsvr32.
    const ScopedHModule tessel(LoadLibraryW(tesselPath().c_str()));
    ASSERT_NE(nullptr, tessel.get());
    const ServerFunction registerServer = serverFunction(tessel.get(), "DllRegisterServer");
    const ServerFunction unregisterServer = serverFunction(tessel.get(), "DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    const LCID own = GetThreadLocale();
    const LCID german = MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    // Set explicitly before the calls, so each check below compares with a known locale.
    ASSERT_TRUE(SetThreadLocale(german));

    EXPECT_EQ(S_OK, registerServer());
    EXPECT_EQ(german, GetThreadLocale()) << "after a registration";
    EXPECT_EQ(S_OK, unregisterServer());
    EXPECT_EQ(german, GetThreadLocale()) << "after an unregistration";
    // The type library is no longer registered: unregistering it fails, and so does the whole.
    EXPECT_TRUE(FAILED(unregisterServer()));
    EXPECT_EQ(german, GetThreadLocale()) << "after a failed unregistration";
    EXPECT_EQ(S_OK, registerServer());
    // Later tests in this process may run on the same thread and should find the locale it had
    // before.
    SetThreadLocale(own);
}

} // namespace
} // namespace tessel::test
