// The sample viewer's answers and the switches that take them away.
#include "hostcom/Scoped.h"
#include "hostcom/ServiceAnswers.h"
#include "samplehost/SampleViewer.h"

#include <Tessel.h>

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <functional>

using Microsoft::WRL::ComPtr;
using samplehost::SampleViewer;

namespace {

// Creates sample viewers, sets their switches and checks what they answer through QueryInterface,
// get_Document_CObject and RequestService. A switch may change an HRESULT, the variant type of the
// answer or both, so the tests check the two separately. One answer variant is reused across the
// service requests, which makes each check there depend on the request just before it.
TEST(SampleViewerTest, AnswersTheInterfacesItIsAllowedTo)
{
    const struct {
        const char* name;
        std::function<void(SampleViewer&)> arrange;
        bool private2;
        bool serviceHandler;
    } rows[] = {
        {"everything", [](SampleViewer&) {}, true, true},
        {"no private interface", [](SampleViewer& v) { v.setAnswersPrivate2(false); }, false, true},
        {"no service handler", [](SampleViewer& v) { v.setAnswersServiceHandler(false); }, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto viewer = SampleViewer::create();
        row.arrange(*viewer.Get());
        {
            // These pointers live in their own scope so that their references are gone when
            // refCount() is read below; a refused query must not have added one either.
            ComPtr<IDispatch> dispatch;
            ComPtr<IOxQuiltworkViewer> quiltwork;
            ComPtr<IOxQuiltworkViewerPrivate2> private2;
            ComPtr<IOxServiceHandler> handler;
            EXPECT_EQ(viewer->unknown()->QueryInterface(IID_PPV_ARGS(&dispatch)), S_OK);
            EXPECT_EQ(viewer->unknown()->QueryInterface(IID_PPV_ARGS(&quiltwork)), S_OK);
            EXPECT_EQ(viewer->unknown()->QueryInterface(IID_PPV_ARGS(&private2)), row.private2 ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(viewer->unknown()->QueryInterface(IID_PPV_ARGS(&handler)),
                      row.serviceHandler ? S_OK : E_NOINTERFACE);
            EXPECT_EQ(private2 != nullptr, row.private2);
            EXPECT_EQ(handler != nullptr, row.serviceHandler);
        }
        EXPECT_EQ(viewer->refCount(), 1u);
    }
}

TEST(SampleViewerTest, DocumentComesInTheFormItWasToldToUse)
{
    // Only its address matters: the viewer gets it as the document and must hand the same pointer
    // back in the ByRef form.
    int document = 0;
    const struct {
        SampleViewer::DocumentAnswer answer;
        VARTYPE type;
    } rows[] = {
        {SampleViewer::DocumentAnswer::ByRef, VT_BYREF},
        {SampleViewer::DocumentAnswer::Int32, VT_I4},
        {SampleViewer::DocumentAnswer::ByRefInt32, VT_BYREF | VT_I4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const auto viewer = SampleViewer::create(&document);
        viewer->setDocumentAnswer(row.answer);
        hostcom::ScopedVariant answer;
        ASSERT_EQ(viewer->get_Document_CObject(answer.receive()), S_OK);
        EXPECT_EQ(V_VT(&answer.get()), row.type);
        // VT_BYREF | VT_I4 is a different value from VT_BYREF, so only the first row compares the
        // pointer; for the others the type is all that is checked.
        if (row.type == VT_BYREF) {
            EXPECT_EQ(V_BYREF(&answer.get()), &document);
        }
    }
}

TEST(SampleViewerTest, UserNameServiceAnswersWhatItWasGiven)
{
    const auto viewer = SampleViewer::create();
    hostcom::ScopedVariant answer;

    viewer->setUserName(L"Ada Lovelace");
    EXPECT_EQ(viewer->RequestService(hostcom::userNameService, answer.receive()), S_OK);
    ASSERT_EQ(V_VT(&answer.get()), VT_BSTR);
    EXPECT_STREQ(V_BSTR(&answer.get()), L"Ada Lovelace");

    viewer->setUserName(L"");
    EXPECT_EQ(viewer->RequestService(hostcom::userNameService, answer.receive()), S_OK);
    ASSERT_EQ(V_VT(&answer.get()), VT_BSTR);
    // A null BSTR also has length 0, so the pointer is checked first: an empty name is a real,
    // allocated string, while no name at all, as below, gives VT_EMPTY with S_OK.
    ASSERT_NE(V_BSTR(&answer.get()), nullptr);
    EXPECT_EQ(SysStringLen(V_BSTR(&answer.get())), 0u);

    viewer->setUserName(std::nullopt);
    EXPECT_EQ(viewer->RequestService(hostcom::userNameService, answer.receive()), S_OK);
    EXPECT_EQ(V_VT(&answer.get()), VT_EMPTY);

    viewer->setUserName(L"Ada Lovelace");
    viewer->setUserNameResult(E_FAIL);
    EXPECT_EQ(viewer->RequestService(hostcom::userNameService, answer.receive()), E_FAIL);
    // The forced result does not hold the name back: the request fails and still fills the
    // variant.
    EXPECT_EQ(V_VT(&answer.get()), VT_BSTR);

    const HMODULE library = GetModuleHandleW(nullptr);
    viewer->setLocaleLibrary(library);
    EXPECT_EQ(viewer->RequestService(hostcom::localeLibraryService, answer.receive()), S_OK);
    ASSERT_EQ(V_VT(&answer.get()), VT_BYREF);
    EXPECT_EQ(V_BYREF(&answer.get()), library);

    EXPECT_EQ(viewer->RequestService(28, answer.receive()), E_INVALIDARG);
    // The library pointer from the previous request must be gone after a refused service number.
    EXPECT_EQ(V_VT(&answer.get()), VT_EMPTY);
}

} // namespace
