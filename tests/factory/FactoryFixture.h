// A factory of Tessel.dll linked to the sample viewer and a sample helper, with
// a listener on the helper's dispatcher, and the checks that every scenario
// gives back what it borrowed.
#pragma once

#include "TesselLibrary.h"
#include "TestValues.h"
#include "com/Scoped.h"

#include "samplehost/RecordingListener.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

namespace tessel::test {

class FactoryFixture : public testing::Test {
protected:
    void SetUp() override
    {
        factory = TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory);
        ASSERT_TRUE(factory);
        viewer = samplehost::SampleViewer::create(&document);
        viewer->setUserName(std::wstring(kReviewer));
        helper = new samplehost::SampleTypedInstanceHelper();
        helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount() - 1;
        ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
        ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(handle(helper)));
        helper->dispatcher().registerListener(kCreatedType, &listener);
        helper->dispatcher().registerListener(kModifiedType, &listener);
    }

    void TearDown() override
    {
        factory.Reset();
        EXPECT_EQ(1u, viewer->refCount()) << "the viewer got every reference back";
        EXPECT_EQ(helpersBefore, samplehost::SampleTypedInstanceHelper::liveCount())
            << "the factory destroyed its helper";
        EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow()) << "no object of the module is left";
    }

    struct Creation {
        Microsoft::WRL::ComPtr<IMetaData2> metaData;
        VARIANT delta;
        HRESULT result;
    };

    Creation create(const wchar_t* instanceId, bool undoable = true, const wchar_t* author = L"Bo Author")
    {
        Creation creation{};
        VariantInit(&creation.delta);
        creation.result = factory->CreateMetaData(
            ScopedBstr(instanceId).get(), ScopedBstr(author).get(), ScopedBstr(L"Door width").get(),
            ScopedBstr(L"older history\r\n").get(), ScopedBstr(L"D-1").get(), ScopedBstr(L"Plan A").get(),
            ScopedBstr(L"Callout").get(), ScopedBstr(L"Rectangle Callout").get(),
            ScopedBstr(TESSEL_INSTANCE_ID_PREFIX L"9").get(), undoable ? VARIANT_TRUE : VARIANT_FALSE, &creation.delta,
            &creation.metaData);
        return creation;
    }

    static std::wstring read(IMetaData2* metaData, HRESULT (STDMETHODCALLTYPE IMetaData2::*getter)(BSTR*))
    {
        ScopedBstr value;
        EXPECT_EQ(S_OK, (metaData->*getter)(value.receive()));
        return text(value.get());
    }

    static std::wstring read3(IMetaData2* metaData, HRESULT (STDMETHODCALLTYPE IMetaData3::*getter)(BSTR*))
    {
        Microsoft::WRL::ComPtr<IMetaData3> third;
        EXPECT_EQ(S_OK, metaData->QueryInterface(IID_PPV_ARGS(&third)));
        ScopedBstr value;
        EXPECT_EQ(S_OK, (third.Get()->*getter)(value.receive()));
        return text(value.get());
    }

    std::size_t announced(unsigned long long type) const { return test::announced(listener, type); }

    samplehost::SampleDocument document;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory;
    Microsoft::WRL::ComPtr<samplehost::SampleViewer> viewer;
    samplehost::SampleTypedInstanceHelper* helper = nullptr;
    int helpersBefore = 0;
    samplehost::RecordingListener listener;
};

} // namespace tessel::test
