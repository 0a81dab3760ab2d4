// A metadata object over a sample instance, made the way the factory makes one,
// with a factory that has a viewer and a helper, and listeners that record
// what the markup announces.
#pragma once

#include "TestValues.h"
#include "factory/CMetaDataFactory.h"
#include "metadata/CMetaData.h"
#include "com/ComObject.h"
#include "com/Scoped.h"
#include "com/TesselModule.h"

#include "samplehost/RecordingListener.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

namespace tessel::test {

class MetaDataFixture : public testing::Test {
protected:
    // A metadata object of the module's own kind, not yet attached or bound.
    static Microsoft::WRL::ComPtr<IMetaData3> newMetaData()
    {
        Microsoft::WRL::ComPtr<IMetaData3> metaData;
        EXPECT_EQ(S_OK, ComObject<CMetaData>::create(nullptr, IID_PPV_ARGS(&metaData)));
        return metaData;
    }

    static CMetaData& object(IMetaData3* metaData)
    {
        Microsoft::WRL::ComPtr<IMetaDataObject> self;
        EXPECT_EQ(S_OK, metaData->QueryInterface(IID_PPV_ARGS(&self)));
        return *self->metaDataObject();
    }

    void SetUp() override
    {
        ASSERT_EQ(S_OK, ComObject<CMetaDataFactory>::create(nullptr, IID_PPV_ARGS(&factory)));
        viewer = samplehost::SampleViewer::create(&document);
        viewer->setUserName(std::wstring(kReviewer));
        helper = new samplehost::SampleTypedInstanceHelper();
        ASSERT_EQ(S_OK, factory->put__Viewer(viewer.Get()));
        ASSERT_EQ(S_OK, factory->put__TypedInstanceHelper(handle(helper)));
        for (unsigned long long type : {kCreatedType, kModifiedType, kDeletedType, kPickedType}) {
            helper->dispatcher().registerListener(type, &listener);
        }
    }

    void TearDown() override
    {
        metaData.Reset();
        factory.Reset();
        EXPECT_EQ(1u, viewer->refCount());
        EXPECT_EQ(0, theModule().lockCount()) << "every object gave back its module lock";
    }

    // Binds a new metadata object, attached to the factory, to a new instance of that kind.
    samplehost::SampleInstance& bind(samplehost::ObservableKind kind,
                                     const std::wstring& instanceId = TESSEL_INSTANCE_ID_PREFIX L"42")
    {
        samplehost::SampleInstance& instance = document.add(kind, instanceId);
        metaData = newMetaData();
        CMetaDataFactory* creator = static_cast<CMetaDataFactory*>(factory.Get());
        object(metaData.Get()).attachFactory(creator, creator);
        EXPECT_EQ(S_OK, object(metaData.Get()).bindInstance(handle(&instance)));
        return instance;
    }

    CMetaData& record() { return object(metaData.Get()); }

    // One property straight into the instance's container, as the host would store it.
    static void store(samplehost::SampleInstance& instance, const wchar_t* name, const wchar_t* value,
                      const wchar_t* category = L"", const wchar_t* type = L"string")
    {
        instance.properties()->addProperty(new KVXToolkit::KVXProperty(name, value, category, type, L""), true);
    }

    std::wstring read(HRESULT (STDMETHODCALLTYPE IMetaData3::*getter)(BSTR*))
    {
        ScopedBstr value;
        EXPECT_EQ(S_OK, (metaData.Get()->*getter)(value.receive()));
        return text(value.get());
    }

    std::size_t announced(unsigned long long type) const { return test::announced(listener, type); }

    samplehost::SampleDocument document;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory;
    Microsoft::WRL::ComPtr<samplehost::SampleViewer> viewer;
    samplehost::SampleTypedInstanceHelper* helper = nullptr;
    samplehost::RecordingListener listener;
    Microsoft::WRL::ComPtr<IMetaData3> metaData;
};

} // namespace tessel::test
