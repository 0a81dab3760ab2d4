// The registered Tessel.dll as a COM client meets it: classes created by ProgID, and the DLL
// kept loaded while anything of it is held, then unloaded by COM.
#include "Regsvr.h"

#include "Tessel.h"
#include "hostcom/ProcAddress.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

struct ProgIdRow {
    const wchar_t* progId;
    const CLSID* clsid;
    const IID* iid;
};

// The versioned ProgIDs are asked for higher interfaces than the version-independent ones, yet
// both names of a class must lead to the same CLSID.
const ProgIdRow kProgIdRows[] = {
    {L"Tessel.MetaDataFactory.1", &CLSID_CMetaDataFactory, &IID_IMetaDataFactory4},
    {L"Tessel.MetaDataFactory", &CLSID_CMetaDataFactory, &IID_IMetaDataFactory2},
    {L"Tessel.IdMap.1", &CLSID_CIdMap, &IID_IIdMap3},
    {L"Tessel.IdMap", &CLSID_CIdMap, &IID_IIdMap2},
};

TEST(RegisteredServer, CreatesTheClassesByProgId)
{
    for (const ProgIdRow& row : kProgIdRows) {
        CLSID clsid;
        // Fatal, because the lines below use clsid, which is set only on success.
        ASSERT_EQ(S_OK, CLSIDFromProgID(row.progId, &clsid)) << testing::PrintToString(row.progId);
        EXPECT_TRUE(IsEqualCLSID(*row.clsid, clsid)) << testing::PrintToString(row.progId);
        ComPtr<IUnknown> object;
        EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, *row.iid, &object))
            << testing::PrintToString(row.progId);
        EXPECT_TRUE(object) << testing::PrintToString(row.progId);
    }
}

HMODULE loadedTessel()
{
    // GetModuleHandleW adds no reference, so looking does not itself keep the module loaded.
    return GetModuleHandleW(tesselPath().c_str());
}

// Asks the module directly, without unloading it. E_FAIL stands for a missing export, so it can't
// pass for S_OK or S_FALSE.
HRESULT canUnloadNow()
{
    using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
    const auto function = hostcom::procAddress<CanUnloadNow>(loadedTessel(), "DllCanUnloadNow");
    return function ? function() : E_FAIL;
}

TEST(RegisteredServer, StaysLoadedWhileObjectsClassObjectsOrLocksLiveAndIsThenUnloadedByCom)
{
    ASSERT_EQ(nullptr, loadedTessel()) << "nothing but COM loads the module in this test";
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Tessel.IdMap", &clsid));
    ComPtr<IIdMap2> map;
    ASSERT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&map)));
    ASSERT_NE(nullptr, loadedTessel());
    EXPECT_EQ(S_FALSE, canUnloadNow()) << "an object lives";
    // A delay of 0 asks COM to unload at once instead of after its default wait, so the check that
    // follows is meaningful.
    CoFreeUnusedLibrariesEx(0, 0);
    ASSERT_NE(nullptr, loadedTessel());

    ComPtr<IClassFactory> classObject;
    // Taken before map is released, so that something holds the module throughout.
    ASSERT_EQ(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject)));
    map.Reset();
    EXPECT_EQ(S_FALSE, canUnloadNow()) << "a class object is held";
    EXPECT_EQ(S_OK, classObject->LockServer(TRUE));
    // From here only the lock holds the module.
    classObject.Reset();
    EXPECT_EQ(S_FALSE, canUnloadNow()) << "a lock is held";
    CoFreeUnusedLibrariesEx(0, 0);
    ASSERT_NE(nullptr, loadedTessel());

    // The lock outlived the class object it was made through, so a new one is needed to release
    // it. One LockServer(FALSE) balances the single LockServer(TRUE) above.
    ASSERT_EQ(S_OK, CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject)));
    EXPECT_EQ(S_OK, classObject->LockServer(FALSE));
    classObject.Reset();
    EXPECT_EQ(S_OK, canUnloadNow());
    CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(nullptr, loadedTessel()) << "COM unloads the module once it may be unloaded";
}

} // namespace
} // namespace tessel::test
