// The user name of each history write, asked of the host at every write through the class object
// that COM gives for the utility's class at that moment, while the class that the utility's ProgID
// names is kept between writes: a change of the class registrations in the registry makes the
// next write find the class again. Such a change is seen by the writes that start some 25 to 41 ms
// after it, so the test waits longer than that after each; a class object that the host registers
// or revokes in its process counts from the very next write. These tests change the registration
// of the utility's ProgID in the prefix, so they run alone.
#include "FactoryFixture.h"
#include "TesselLibrary.h"

#include "hostcom/ComClass.h"
#include "hostcom/ServiceAnswers.h"

#include <string>
#include <utility>
#include <thread>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;

namespace {

constexpr wchar_t kUtilityClassKey[] = L"OxCommon.OxViewerUtility.1\\CLSID";
constexpr wchar_t kSubstituteName[] = L"Substitute Utility";
// A class of this test's own, registered with COM for this process only.
constexpr CLSID kSubstituteClass = {0x7e5528a1, 0x4c1b, 0x4e8a, {0x9d, 0x02, 0x5b, 0x61, 0x3c, 0x7a, 0x28, 0x01}};
constexpr wchar_t kSubstituteClassText[] = L"{7E5528A1-4C1B-4E8A-9D02-5B613C7A2801}";
// A class that nothing registers.
constexpr wchar_t kUnknownClassText[] = L"{7E5528A1-4C1B-4E8A-9D02-5B613C7A2802}";
// Longer than the module waits between looks at the registrations.
constexpr DWORD kAfterAChangeMilliseconds = 200;

class SubstituteHandler final : public hostcom::ComClass<SubstituteHandler, IOxServiceHandler> {
public:
    STDMETHODIMP RequestService(unsigned short service, VARIANT* answer) override
    {
        return service == hostcom::userNameService ? hostcom::answerUserName(answer, std::wstring(kSubstituteName))
                                                   : E_INVALIDARG;
    }
};

class SubstituteUtility final : public hostcom::ComClass<SubstituteUtility, IOxViewerUtility> {
public:
    STDMETHODIMP _Reserved1() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved2() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP _Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP serviceHandlerFor(IUnknown*, IUnknown** handler) override
    {
        ComPtr<SubstituteHandler> made(new SubstituteHandler());
        return made->QueryInterface(IID_PPV_ARGS(handler));
    }
};

// Counts its creations; the next `failing` of them fail with `failure`.
class SubstituteClassObject final : public hostcom::ComClass<SubstituteClassObject, IClassFactory> {
public:
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        ++creations;
        *object = nullptr;
        if (outer) {
            return CLASS_E_NOAGGREGATION;
        }
        if (failing > 0) {
            --failing;
            return failure;
        }
        ComPtr<SubstituteUtility> made(new SubstituteUtility());
        return made->QueryInterface(riid, object);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

    int creations = 0;
    int failing = 0;
    HRESULT failure = E_FAIL;
};

std::wstring registeredUtilityClass()
{
    wchar_t text[64] = {};
    LONG size = sizeof(text);
    return RegQueryValueW(HKEY_CLASSES_ROOT, kUtilityClassKey, text, &size) == ERROR_SUCCESS ? text : L"";
}

void registerUtilityClass(const std::wstring& classText)
{
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueW(HKEY_CLASSES_ROOT, kUtilityClassKey, REG_SZ, classText.c_str(),
                                          static_cast<DWORD>((classText.size() + 1) * sizeof(wchar_t))));
    Sleep(kAfterAChangeMilliseconds);
}

std::wstring systemUser()
{
    wchar_t name[257];
    DWORD length = 257;
    EXPECT_TRUE(GetUserNameW(name, &length));
    return name;
}

class UserNameRoute : public tessel::test::FactoryFixture {
protected:
    void SetUp() override
    {
        FactoryFixture::SetUp();
        oxCommonClass = registeredUtilityClass();
        ASSERT_FALSE(oxCommonClass.empty()) << "OxCommon.dll is registered";
        substitute = new SubstituteClassObject();
        ASSERT_EQ(S_OK, CoRegisterClassObject(kSubstituteClass, substitute.Get(), CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &cookie));
        Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"28");
        ASSERT_EQ(S_OK, creation.result);
        markup = creation.metaData;
        VariantClear(&creation.delta);
    }

    void TearDown() override
    {
        if (!oxCommonClass.empty()) {
            registerUtilityClass(oxCommonClass);
        }
        markup.Reset();
        if (cookie) {
            EXPECT_EQ(S_OK, CoRevokeClassObject(cookie));
        }
        FactoryFixture::TearDown();
    }

    // The user name in the header of the history entry that a status write makes.
    std::wstring nameOfAWrite()
    {
        EXPECT_EQ(S_OK, markup->put_Status(ScopedBstr(L"Question").get()));
        ScopedBstr history;
        EXPECT_EQ(S_OK, markup->get_history(history.receive()));
        const std::wstring text = history.c_str();
        const std::size_t end = text.find(L"  ");
        return text.size() > 1 && text[0] == L'[' && end != std::wstring::npos ? text.substr(1, end - 1) : text;
    }

    std::wstring oxCommonClass;
    ComPtr<SubstituteClassObject> substitute;
    DWORD cookie = 0;
    ComPtr<IMetaData2> markup;
};

TEST_F(UserNameRoute, EachWriteFollowsTheRegistrationAsItIsThen)
{
    struct Row {
        const char* name;
        std::wstring registration;
        std::wstring expected;
    };
    const std::wstring reviewer = tessel::test::kReviewer;
    const Row rows[] = {
        {"as OxCommon registers it", oxCommonClass, reviewer},
        {"the ProgID names another class", kSubstituteClassText, kSubstituteName},
        {"the ProgID names a class that is not registered", kUnknownClassText, systemUser()},
        {"OxCommon's class again", oxCommonClass, reviewer},
        {"another class again", kSubstituteClassText, kSubstituteName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        registerUtilityClass(row.registration);
        EXPECT_EQ(row.expected, nameOfAWrite()) << "the first write after the change";
        EXPECT_EQ(row.expected, nameOfAWrite()) << "a second write";
    }
}

TEST_F(UserNameRoute, TheNameIsAskedAtEveryWrite)
{
    EXPECT_EQ(tessel::test::kReviewer, nameOfAWrite());
    viewer->setUserName(std::wstring(L"Bea Checker"));
    EXPECT_EQ(L"Bea Checker", nameOfAWrite());
    viewer->setUserName(std::wstring());
    EXPECT_EQ(systemUser(), nameOfAWrite());
}

TEST_F(UserNameRoute, AClassObjectThatTheHostRegistersOrRevokesCountsFromTheNextWrite)
{
    CLSID oxCommon;
    ASSERT_EQ(S_OK, CLSIDFromString(oxCommonClass.c_str(), &oxCommon));
    const std::wstring reviewer = tessel::test::kReviewer;
    EXPECT_EQ(reviewer, nameOfAWrite()) << "OxCommon's utility, its class kept";
    DWORD local = 0;
    ASSERT_EQ(S_OK,
              CoRegisterClassObject(oxCommon, substitute.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &local));
    EXPECT_EQ(kSubstituteName, nameOfAWrite()) << "the host's class object for OxCommon's class";
    ASSERT_EQ(S_OK, CoRevokeClassObject(local));
    EXPECT_EQ(reviewer, nameOfAWrite()) << "OxCommon's again once the host revoked its own";

    registerUtilityClass(kSubstituteClassText);
    EXPECT_EQ(kSubstituteName, nameOfAWrite()) << "a class that only the host's class object serves";
    ASSERT_EQ(S_OK, CoRevokeClassObject(std::exchange(cookie, 0)));
    EXPECT_EQ(systemUser(), nameOfAWrite()) << "revoked, the class has no server at all";
    ASSERT_EQ(S_OK, CoRegisterClassObject(kSubstituteClass, substitute.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                          &cookie));
    EXPECT_EQ(kSubstituteName, nameOfAWrite()) << "registered again";
}

TEST_F(UserNameRoute, AFailingCreationFallsBackForThatWriteAlone)
{
    registerUtilityClass(kSubstituteClassText);
    EXPECT_EQ(kSubstituteName, nameOfAWrite());
    const int creations = substitute->creations;
    substitute->failing = 1;
    EXPECT_EQ(systemUser(), nameOfAWrite()) << "the host's class object cannot make the utility";
    EXPECT_EQ(kSubstituteName, nameOfAWrite()) << "the next write asks it again";
    EXPECT_EQ(creations + 2, substitute->creations);
}

TEST_F(UserNameRoute, ACreationThatRunsOutOfMemoryFailsTheWriteAndChangesNothing)
{
    registerUtilityClass(kSubstituteClassText);
    EXPECT_EQ(kSubstituteName, nameOfAWrite());
    ScopedBstr before;
    ASSERT_EQ(S_OK, markup->get_history(before.receive()));
    ScopedBstr status;
    ASSERT_EQ(S_OK, markup->get_Status(status.receive()));
    substitute->failing = 1;
    substitute->failure = E_OUTOFMEMORY;
    ScopedBstr name;
    EXPECT_EQ(E_OUTOFMEMORY, factory->GetUsername(name.receive())) << "no stand-in for the host's name";
    EXPECT_EQ(nullptr, name.get());
    substitute->failing = 1;
    EXPECT_EQ(E_OUTOFMEMORY, markup->put_Status(ScopedBstr(L"Done").get()));
    ScopedBstr after;
    ASSERT_EQ(S_OK, markup->get_history(after.receive()));
    EXPECT_STREQ(before.c_str(), after.c_str()) << "no entry under the system's name";
    ScopedBstr statusAfter;
    ASSERT_EQ(S_OK, markup->get_Status(statusAfter.receive()));
    EXPECT_STREQ(status.c_str(), statusAfter.c_str());
    EXPECT_EQ(kSubstituteName, nameOfAWrite());
}

ULONG referencesOf(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// No class object is kept from one write to the next, so nothing of the route belongs to the
// apartment of the thread that found it: DllCanUnloadNow, which gives the route back once no
// object of the module is left, may run on any thread, and a later write finds the class again.
TEST_F(UserNameRoute, NoClassObjectOutlivesAWriteAndAnyThreadGivesTheRouteBack)
{
    registerUtilityClass(kSubstituteClassText);
    const ULONG before = referencesOf(substitute.Get());
    EXPECT_EQ(kSubstituteName, nameOfAWrite());
    EXPECT_EQ(before, referencesOf(substitute.Get())) << "a write kept a reference to the class object";
    markup.Reset();
    factory.Reset();
    // The rig's map too: nothing of the module may stay for the unload's answer to be S_OK.
    map.Reset();

    HRESULT elsewhere = E_PENDING;
    std::thread other([&elsewhere] { elsewhere = tessel::test::TesselLibrary::instance().canUnloadNow(); });
    other.join();
    EXPECT_EQ(S_OK, elsewhere);
    EXPECT_EQ(before, referencesOf(substitute.Get()));

    // The factory that went took its helper with it: the new one gets a helper of its own.
    factory = tessel::test::TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory);
    ASSERT_TRUE(factory);
    helper = new samplehost::SampleTypedInstanceHelper();
    ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(tessel::test::handle(helper)));
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"29");
    ASSERT_EQ(S_OK, creation.result);
    markup = creation.metaData;
    VariantClear(&creation.delta);
    EXPECT_EQ(kSubstituteName, nameOfAWrite()) << "the write after the route was given back";
}

} // namespace
