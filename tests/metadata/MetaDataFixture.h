// A metadata object over a sample instance, made the way the factory makes one,
// with a factory of the module's own code that has a viewer and a helper, and
// listeners that record what the markup announces: the host rig over the linked
// module, whose check ends every test.
#pragma once

#include "HostRig.h"
#include "TestValues.h"
#include "factory/CMetaDataFactory.h"
#include "metadata/CMetaData.h"
#include "com/ComObject.h"
#include "com/Scoped.h"
#include "com/TesselModule.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <string>

namespace tessel::test {

class MetaDataFixture : public testing::Test, protected HostRig {
protected:
    MetaDataFixture() : HostRig(linkedModule(), {kCreatedType, kModifiedType, kDeletedType, kPickedType}) {}

    // The factory made by the module's code; no object left when every module lock is given back.
    static ModuleClasses linkedModule()
    {
        ModuleClasses classes;
        classes.newFactory = [](REFIID iid, void** made) {
            return ComObject<CMetaDataFactory>::create(nullptr, iid, made);
        };
        classes.noObjectLeft = [] { return theModule().lockCount() == 0; };
        return classes;
    }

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

    void SetUp() override { ASSERT_EQ(S_OK, open()); }

    void TearDown() override
    {
        metaData.Reset();
        EXPECT_EQ(Findings(), release());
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

    Microsoft::WRL::ComPtr<IMetaData3> metaData;
};

} // namespace tessel::test
