// OxCommon.dll as the module meets it: its classes are found through the
// registry by ProgID, and its service handlers answer what the process's
// viewer was told.
#include "hostcom/ComApartment.h"

#include "hostcom/Scoped.h"
#include "hostcom/ServiceAnswers.h"
#include "oxcommon/OxCommonClasses.h"
#include "oxcommon/OxCommonHooks.h"
#include "samplehost/SampleViewer.h"

#include <Tessel.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

using Microsoft::WRL::ComPtr;

namespace {

// Activates an in-process COM server through its ProgIDs and checks the objects it hands out, the
// references they keep and the registry keys it writes. The fixture sets up the apartment first;
// create() then turns a ProgID into an interface pointer, which also brings the DLL into the
// process. hooks() and GetModuleHandleW rely on the DLL being loaded, so tests create an object
// before they use them. The user name and locale library set through the exports are shared by the
// whole process, whereas a sample viewer carries its own.
std::string narrow(const wchar_t* text)
{
    // Converts one wchar_t to one char, so the text survives only while it is ASCII, and a null
    // pointer is not accepted.
    return std::string(text, text + wcslen(text));
}

class OxCommonServerTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test calls COM without an
    // apartment.
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(apartment_.result()); }

    // Creates an object of the ProgID and asks it for T.
    template <class T>
    static ComPtr<T> create(const wchar_t* progId)
    {
        CLSID clsid{};
        // EXPECT is used because ASSERT needs a function that returns void. After a failure the
        // function runs on and can return a null pointer, which is why callers assert the result
        // before using it.
        EXPECT_HRESULT_SUCCEEDED(CLSIDFromProgID(progId, &clsid)) << narrow(progId);
        ComPtr<T> object;
        EXPECT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
        return object;
    }

    static oxcommon::Hooks hooks()
    {
        const auto found = oxcommon::findHooks();
        EXPECT_TRUE(found.has_value()) << "OxCommon.dll is not loaded or lacks its test exports";
        return found.value_or(oxcommon::Hooks{});
    }

private:
    hostcom::ComApartment apartment_;
};

TEST_F(OxCommonServerTest, EveryProgIdLeadsToItsClassInOxCommon)
{
    const struct {
        const wchar_t* progId;
        const GUID* clsid;
        const IID* iid;
    } rows[] = {
        {oxcommon::viewerUtilityProgId, &oxcommon::viewerUtilityClsid, &__uuidof(IOxViewerUtility)},
        {oxcommon::serviceHandlerFinderProgId, &oxcommon::serviceHandlerFinderClsid,
         &__uuidof(IOxServiceHandlerFinder)},
        {oxcommon::toggleProgId, &oxcommon::toggleClsid, &IID_IUnknown},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(narrow(row.progId));
        CLSID clsid{};
        ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(row.progId, &clsid));
        EXPECT_TRUE(IsEqualCLSID(clsid, *row.clsid));
        ComPtr<IUnknown> object;
        // Whatever interface the row asks for lands in a ComPtr<IUnknown>. That works because the
        // vtable of every COM interface begins with the IUnknown methods, so Release goes to the
        // right place.
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, *row.iid,
                                                  reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())));
        EXPECT_NE(GetModuleHandleW(oxcommon::fileName), nullptr);
    }
}

TEST_F(OxCommonServerTest, TheFoundHandlerAnswersWhatTheProcessWasTold)
{
    const auto finder = create<IOxServiceHandlerFinder>(oxcommon::serviceHandlerFinderProgId);
    ASSERT_TRUE(finder);
    const oxcommon::Hooks exports = hooks();
    ASSERT_TRUE(exports.setUserName);
    ComPtr<IOxServiceHandler> handler;
    ASSERT_HRESULT_SUCCEEDED(finder->GetHandler(&handler));
    ASSERT_TRUE(handler);

    ASSERT_TRUE(exports.setUserName(L"Grace Hopper"));
    const HMODULE library = GetModuleHandleW(oxcommon::fileName);
    exports.setLocaleLibrary(library);

    hostcom::ScopedVariant name;
    EXPECT_EQ(handler->RequestService(hostcom::userNameService, name.receive()), S_OK);
    ASSERT_EQ(V_VT(&name.get()), VT_BSTR);
    EXPECT_STREQ(V_BSTR(&name.get()), L"Grace Hopper");

    hostcom::ScopedVariant locale;
    EXPECT_EQ(handler->RequestService(hostcom::localeLibraryService, locale.receive()), S_OK);
    ASSERT_EQ(V_VT(&locale.get()), VT_BYREF);
    EXPECT_EQ(V_BYREF(&locale.get()), library);

    // Null takes both answers away again. The variants still carry the earlier name and library,
    // so the checks for VT_EMPTY show that a failed request clears its result instead of leaving a
    // stale one.
    exports.setUserName(nullptr);
    exports.setLocaleLibrary(nullptr);
    EXPECT_HRESULT_FAILED(handler->RequestService(hostcom::userNameService, name.receive()));
    EXPECT_EQ(V_VT(&name.get()), VT_EMPTY);
    EXPECT_HRESULT_FAILED(handler->RequestService(hostcom::localeLibraryService, locale.receive()));
    EXPECT_EQ(V_VT(&locale.get()), VT_EMPTY);

    hostcom::ScopedVariant other;
    EXPECT_EQ(handler->RequestService(30, other.receive()), E_INVALIDARG);
}

TEST_F(OxCommonServerTest, TheViewerUtilityGivesTheViewersOwnHandler)
{
    const auto utility = create<IOxViewerUtility>(oxcommon::viewerUtilityProgId);
    ASSERT_TRUE(utility);
    const auto viewer = samplehost::SampleViewer::create();
    // This name is given to the viewer alone, so reading it back shows that the utility returned
    // the handler of the object passed in and not one for the process.
    viewer->setUserName(L"Ada Lovelace");

    ComPtr<IUnknown> found;
    ASSERT_EQ(utility->serviceHandlerFor(viewer->unknown(), &found), S_OK);
    ComPtr<IOxServiceHandler> handler;
    ASSERT_HRESULT_SUCCEEDED(found.As(&handler));
    hostcom::ScopedVariant name;
    EXPECT_EQ(handler->RequestService(hostcom::userNameService, name.receive()), S_OK);
    ASSERT_EQ(V_VT(&name.get()), VT_BSTR);
    EXPECT_STREQ(V_BSTR(&name.get()), L"Ada Lovelace");
}

TEST_F(OxCommonServerTest, TheViewerUtilityRefusesWhatGivesNoHandler)
{
    const auto utility = create<IOxViewerUtility>(oxcommon::viewerUtilityProgId);
    ASSERT_TRUE(utility);
    const auto viewer = samplehost::SampleViewer::create();
    viewer->setAnswersServiceHandler(false);

    // The result starts out as a borrowed non-null pointer, so a null afterwards proves that the
    // failing call wrote it. No reference was taken for it, hence nothing is released.
    IUnknown* found = viewer->unknown();
    EXPECT_EQ(utility->serviceHandlerFor(viewer->unknown(), &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    found = viewer->unknown();
    EXPECT_EQ(utility->serviceHandlerFor(nullptr, &found), E_POINTER);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(utility->serviceHandlerFor(viewer->unknown(), nullptr), E_POINTER);
    EXPECT_EQ(utility->_Reserved1(), E_NOTIMPL);
    EXPECT_EQ(viewer->refCount(), 1u);
}

TEST_F(OxCommonServerTest, EveryReferenceComesBackAfterAServiceRequest)
{
    const auto viewer = samplehost::SampleViewer::create();
    viewer->setUserName(L"Ada Lovelace");
    {
        const auto utility = create<IOxViewerUtility>(oxcommon::viewerUtilityProgId);
        ASSERT_TRUE(utility);
        ComPtr<IUnknown> found;
        ASSERT_HRESULT_SUCCEEDED(utility->serviceHandlerFor(viewer->unknown(), &found));
        ComPtr<IOxServiceHandler> handler;
        ASSERT_HRESULT_SUCCEEDED(found.As(&handler));
        // Three references: one held by viewer, one by found and one by handler. The utility
        // itself must add none.
        EXPECT_EQ(viewer->refCount(), 3u);

        const auto finder = create<IOxServiceHandlerFinder>(oxcommon::serviceHandlerFinderProgId);
        ASSERT_TRUE(finder);
        ComPtr<IOxServiceHandler> hostHandler;
        ASSERT_HRESULT_SUCCEEDED(finder->GetHandler(&hostHandler));
        EXPECT_GT(hooks().liveObjects(), 0);
    }
    // The inner scope has released every pointer taken from the server, so the viewer is down to
    // the test's own reference and the server to no objects. The DLL stays loaded after its last
    // object goes, so hooks() still finds it.
    EXPECT_EQ(viewer->refCount(), 1u);
    EXPECT_EQ(hooks().liveObjects(), 0);
}

TEST_F(OxCommonServerTest, RegisteringAgainKeepsOneSetOfKeys)
{
    const auto toggle = create<IUnknown>(oxcommon::toggleProgId);
    ASSERT_TRUE(toggle);
    const HMODULE library = GetModuleHandleW(oxcommon::fileName);
    ASSERT_NE(library, nullptr);
    const auto registerServer = hostcom::procAddress<HRESULT(WINAPI*)()>(library, "DllRegisterServer");
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
    ASSERT_EQ(registerServer(), S_OK);

    // A GUID in braces takes 38 characters, plus one for the terminator.
    wchar_t clsid[39] = {};
    ASSERT_GT(StringFromGUID2(oxcommon::toggleClsid, clsid, ARRAYSIZE(clsid)), 0);
    hostcom::ScopedKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + clsid).c_str(), 0, KEY_READ, key.receive()),
              ERROR_SUCCESS);
    DWORD subkeys = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // InprocServer32, read below, is one of the two; a repeated registration that added a key
    // under another name would raise the count.
    EXPECT_EQ(subkeys, 2u);

    wchar_t model[32] = {};
    // RegGetValueW counts in bytes, not characters, and overwrites size with the bytes it stored,
    // so size is set again before the second read.
    DWORD size = sizeof(model);
    ASSERT_EQ(RegGetValueW(key.get(), L"InprocServer32", L"ThreadingModel", RRF_RT_REG_SZ, nullptr, model, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(model, L"Apartment");

    wchar_t server[MAX_PATH] = {};
    size = sizeof(server);
    ASSERT_EQ(RegGetValueW(key.get(), L"InprocServer32", nullptr, RRF_RT_REG_SZ, nullptr, server, &size),
              ERROR_SUCCESS);
    wchar_t loaded[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(library, loaded, ARRAYSIZE(loaded)), 0u);
    EXPECT_EQ(CompareStringOrdinal(server, -1, loaded, -1, TRUE), CSTR_EQUAL);
}

} // namespace
