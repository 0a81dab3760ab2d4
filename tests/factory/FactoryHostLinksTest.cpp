// The factory's links to its host: the viewer, the typed-instance helper it owns,
// and the current user's name.
#include "TesselLibrary.h"
#include "TestValues.h"
#include "com/Scoped.h"

#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <functional>
#include <optional>
#include <string>

using Microsoft::WRL::ComPtr;
using samplehost::SampleTypedInstanceHelper;
using samplehost::SampleViewer;
using tessel::ScopedBstr;
using tessel::test::TesselLibrary;

namespace {

// Checks how the factory holds on to its host and lets go of it again. The tests set a viewer and
// a helper on a factory, look at what each of them received, and compare the viewer's reference
// count and the number of live helpers with the values noted in SetUp. The viewer is held by
// reference and the helper by ownership, so releasing the factory must give back the one and
// destroy the other. The order matters: a helper set before the viewer gets no document.
std::wstring systemUser()
{
    wchar_t name[257];
    // Goes in as the buffer's size in characters, so it has to match the array above.
    DWORD length = 257;
    EXPECT_TRUE(GetUserNameW(name, &length));
    return name;
}

class FactoryHostLinks : public testing::Test {
protected:
    void SetUp() override
    {
        factory = TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory);
        ASSERT_TRUE(factory);
        viewer = SampleViewer::create(&document);
        // Noted before the factory sees the viewer, so a later surplus is a reference that the
        // factory holds.
        viewerStart = viewer->refCount();
        helpersStart = SampleTypedInstanceHelper::liveCount();
    }

    void TearDown() override
    {
        // Harmless when a test has reset the factory itself; the counts below make sense only once
        // it is gone.
        factory.Reset();
        EXPECT_EQ(viewerStart, viewer->refCount()) << "the factory kept a reference to the viewer";
        EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow());
    }

    std::wstring userName()
    {
        ScopedBstr name;
        EXPECT_EQ(S_OK, factory->GetUsername(name.receive()));
        return name.c_str();
    }

    samplehost::SampleDocument document;
    ComPtr<IMetaDataFactory4> factory;
    ComPtr<SampleViewer> viewer;
    ULONG viewerStart = 0;
    int helpersStart = 0;
};

TEST_F(FactoryHostLinks, UserNameComesFromTheViewerServiceOrTheSystem)
{
    struct Row {
        const char* name;
        // False leaves the factory without a viewer; rowViewer is then created but not handed
        // over.
        bool giveViewer;
        std::function<void(SampleViewer&)> arrange;
        std::optional<std::wstring> expected; // none: the system's user name
    };
    const Row rows[] = {
        {"no viewer", false, [](SampleViewer&) {}, std::nullopt},
        {"service 29 answers", true, [](SampleViewer& v) { v.setUserName(L"Ada Reviewer"); }, L"Ada Reviewer"},
        {"answer with a failing code", true,
         [](SampleViewer& v) {
             v.setUserName(L"Ada Reviewer");
             // The text counts and the result does not: a name that comes with E_FAIL is still
             // used.
             v.setUserNameResult(E_FAIL);
         },
         L"Ada Reviewer"},
        {"empty answer", true, [](SampleViewer& v) { v.setUserName(L""); }, std::nullopt},
        {"no answer", true, [](SampleViewer& v) { v.setUserName(std::nullopt); }, std::nullopt},
        {"no service handler", true,
         [](SampleViewer& v) {
             v.setUserName(L"Ada Reviewer");
             // The name is set all the same, so the system's name in the result shows that the
             // viewer's name was out of reach, not missing.
             v.setAnswersServiceHandler(false);
         },
         std::nullopt},
    };
    const std::wstring system = systemUser();
    // An empty system name would make the fallback rows indistinguishable from a factory that
    // gives nothing.
    ASSERT_FALSE(system.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ComPtr<SampleViewer> rowViewer = SampleViewer::create(&document);
        row.arrange(*rowViewer.Get());
        ASSERT_EQ(S_OK, factory->put__Viewer(row.giveViewer ? static_cast<IDispatch*>(rowViewer.Get()) : nullptr));
        EXPECT_EQ(row.expected.value_or(system), userName());
        // Passing null makes the factory drop the viewer, which leaves rowViewer's own reference
        // as the only one.
        ASSERT_EQ(S_OK, factory->put__Viewer(nullptr));
        EXPECT_EQ(1u, rowViewer->refCount());
    }
    EXPECT_EQ(E_POINTER, factory->GetUsername(nullptr));
}

TEST_F(FactoryHostLinks, HelperMeetsTheViewersDocument)
{
    ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    auto* helper = new SampleTypedInstanceHelper();
    EXPECT_EQ(S_OK, factory->put__TypedInstanceHelper(tessel::test::handle(helper)));
    EXPECT_EQ(&document, helper->document());
    // The helper is destroyed here, so the pointer must not be used after this line.
    factory.Reset();
    EXPECT_EQ(helpersStart, SampleTypedInstanceHelper::liveCount()) << "the factory owns the helper";
}

TEST_F(FactoryHostLinks, HelperIsKeptWithoutADocumentWhenTheViewerCannotGiveOne)
{
    struct Row {
        const char* name;
        bool giveViewer;
        std::function<void(SampleViewer&)> arrange;
    };
    const Row rows[] = {
        {"helper before viewer", false, [](SampleViewer&) {}},
        {"viewer without its private interface", true, [](SampleViewer& v) { v.setAnswersPrivate2(false); }},
        {"document as VT_I4", true, [](SampleViewer& v) { v.setDocumentAnswer(SampleViewer::DocumentAnswer::Int32); }},
        {"document as VT_BYREF | VT_I4", true,
         [](SampleViewer& v) { v.setDocumentAnswer(SampleViewer::DocumentAnswer::ByRefInt32); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A factory per row, because a viewer or helper left over from the row before would change
        // the outcome.
        ComPtr<IMetaDataFactory4> rowFactory =
            TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory);
        ComPtr<SampleViewer> rowViewer = SampleViewer::create(&document);
        row.arrange(*rowViewer.Get());
        if (row.giveViewer) {
            ASSERT_EQ(S_OK, rowFactory->put__Viewer(rowViewer.Get()));
        }
        auto* helper = new SampleTypedInstanceHelper();
        // E_FAIL does not mean refused: the factory has taken the helper and will destroy it. A
        // caller that deleted it on this result would free it twice.
        EXPECT_EQ(E_FAIL, rowFactory->put__TypedInstanceHelper(tessel::test::handle(helper)));
        EXPECT_EQ(nullptr, helper->document());
        EXPECT_EQ(helpersStart + 1, SampleTypedInstanceHelper::liveCount()) << "the helper stays held";
        rowFactory.Reset();
        EXPECT_EQ(helpersStart, SampleTypedInstanceHelper::liveCount()) << "and is destroyed with the factory";
        EXPECT_EQ(1u, rowViewer->refCount());
    }
}

TEST_F(FactoryHostLinks, HelperHandleOfAnotherTypeIsRefusedAndNotTaken)
{
    ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    // On the stack on purpose: these handles must not pass ownership, and an attempt to delete
    // this object would be an error at once.
    SampleTypedInstanceHelper helper;
    // The type must be exactly VT_BYREF. Neither an added VT_I4 nor VT_I4 alone is accepted,
    // though the pointer itself is good.
    EXPECT_EQ(E_INVALIDARG, factory->put__TypedInstanceHelper(tessel::test::handle(&helper, VT_BYREF | VT_I4)));
    EXPECT_EQ(E_INVALIDARG, factory->put__TypedInstanceHelper(tessel::test::handle(&helper, VT_I4)));
    EXPECT_EQ(nullptr, helper.document());
    // Releasing the factory must not destroy a helper it never took: the stack object outlives it.
    factory.Reset();
    // The one live helper above the start value is the stack object itself.
    EXPECT_EQ(helpersStart + 1, SampleTypedInstanceHelper::liveCount());
}

TEST_F(FactoryHostLinks, ASecondHelperReplacesAndDestroysTheFirst)
{
    ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    auto* first = new SampleTypedInstanceHelper();
    ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(tessel::test::handle(first)));
    // Replacing destroys the helper held before, so the same pointer has to be recognised;
    // otherwise the factory would keep a helper that it had just destroyed.
    ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(tessel::test::handle(first)));
    EXPECT_EQ(helpersStart + 1, SampleTypedInstanceHelper::liveCount()) << "the same helper again is kept";
    auto* second = new SampleTypedInstanceHelper();
    ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(tessel::test::handle(second)));
    // Still one above the start: the second was added and the first destroyed. From here on, first
    // dangles.
    EXPECT_EQ(helpersStart + 1, SampleTypedInstanceHelper::liveCount());
    EXPECT_EQ(&document, second->document());
    factory.Reset();
    EXPECT_EQ(helpersStart, SampleTypedInstanceHelper::liveCount());
}

TEST_F(FactoryHostLinks, ViewerIsHeldOnceAndReplaced)
{
    ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    EXPECT_EQ(viewerStart + 1, viewer->refCount());
    // Setting the same viewer again must leave the count at one above the start, not two.
    EXPECT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
    EXPECT_EQ(viewerStart + 1, viewer->refCount());

    ComPtr<SampleViewer> other = SampleViewer::create(&document);
    EXPECT_EQ(S_OK, factory->put__Viewer(other.Get()));
    EXPECT_EQ(viewerStart, viewer->refCount());
    // One reference is the test's and one the factory's.
    EXPECT_EQ(2u, other->refCount());
    EXPECT_EQ(S_OK, factory->put__Viewer(nullptr));
    EXPECT_EQ(1u, other->refCount());
}

TEST_F(FactoryHostLinks, IdentityAndClassInformation)
{
    const IID* answered[] = {&IID_IUnknown,          &IID_IMetaDataFactory4, &IID_IMetaDataFactory3,
                             &IID_IMetaDataFactory2, &IID_IProvideClassInfo, &IID_ISupportErrorInfo};
    ComPtr<IUnknown> identity;
    // COM identity: whichever interface one starts from, asking for IUnknown must lead to the same
    // pointer. The loop compares each answer with this one.
    ASSERT_EQ(S_OK, factory.As(&identity));
    for (const IID* iid : answered) {
        ComPtr<IUnknown> itf;
        EXPECT_EQ(S_OK, factory->QueryInterface(*iid, &itf));
        ComPtr<IUnknown> back;
        ASSERT_EQ(S_OK, itf.As(&back));
        EXPECT_EQ(identity.Get(), back.Get());
    }
    ComPtr<IUnknown> none;
    // The factory has custom interfaces only, so a client that relies on late binding gets
    // nothing.
    EXPECT_EQ(E_NOINTERFACE, factory->QueryInterface(IID_IDispatch, &none));

    ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, factory.As(&errorInfo));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IMetaDataFactory3));
    // S_FALSE means no rich error information for that interface; of the three factory versions
    // only the third one claims it.
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IMetaDataFactory4));
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IMetaDataFactory2));

    ComPtr<IProvideClassInfo> classInfo;
    ASSERT_EQ(S_OK, factory.As(&classInfo));
    ComPtr<ITypeInfo> coclass;
    ASSERT_EQ(S_OK, classInfo->GetClassInfo(&coclass));
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(S_OK, coclass->GetTypeAttr(&attributes));
    EXPECT_TRUE(IsEqualGUID(CLSID_CMetaDataFactory, attributes->guid));
    EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
    // The type information owns the attributes, so they go back through it and not through a free
    // of the caller's.
    coclass->ReleaseTypeAttr(attributes);
    EXPECT_EQ(E_POINTER, classInfo->GetClassInfo(nullptr));
}

} // namespace
