// A factory of Tessel.dll linked to the sample viewer and a sample helper, with
// a listener on the helper's dispatcher for creations and modifications, on the
// host rig, whose check ends every scenario.
#pragma once

#include "HostRig.h"
#include "TesselLibrary.h"
#include "TestValues.h"
#include "com/Scoped.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

namespace tessel::test {

class FactoryFixture : public testing::Test, protected HostRig {
protected:
    FactoryFixture() : HostRig(TesselLibrary::instance().classes(), {kCreatedType, kModifiedType}) {}

    void SetUp() override
    {
        helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount() - 1;
        ASSERT_EQ(S_OK, open());
    }

    void TearDown() override { EXPECT_EQ(Findings(), release()); }

    struct Creation {
        Microsoft::WRL::ComPtr<IMetaData2> metaData;
        // Holds the helper's undo record after an undoable creation, and VT_EMPTY otherwise.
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

    // Expects exactly S_OK, so it does not suit a getter that answers S_FALSE for a missing text,
    // as get_notes does.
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

    // The helpers alive before the rig made its own.
    int helpersBefore = 0;
};

} // namespace tessel::test
