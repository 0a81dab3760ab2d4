// COM's rules for every class of Tessel.dll, through the shared conformance
// helper: identity and reference counts, and out-parameters that a failing
// call leaves null or empty though they held garbage before.
#include "ComConformance.h"
#include "FakeMarkups.h"
#include "OuterObject.h"
#include "ReliabilityHost.h"
#include "TesselLibrary.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

TEST(ComIdentity, Factory)
{
    ReliabilityHost host;
    ASSERT_TRUE(host.factory);
    expectComIdentity(host.factory.Get(),
                      {IID_IUnknown, IID_IMetaDataFactory4, IID_IMetaDataFactory3, IID_IMetaDataFactory2,
                       IID_IProvideClassInfo, IID_ISupportErrorInfo},
                      {IID_IDispatch, IID_IIdMap2, IID_IMetaData2, IID_IClassFactory});
}

TEST(ComIdentity, IdMap)
{
    ReliabilityHost host;
    ASSERT_TRUE(host.map);
    expectComIdentity(host.map.Get(),
                      {IID_IUnknown, IID_IIdMap3, IID_IIdMap2, IID_IProvideClassInfo, IID_ISupportErrorInfo},
                      {IID_IDispatch, IID_IMetaDataFactory2, IID_IMetaData2, IID_IIdMapItem});
}

TEST(ComIdentity, MetaData)
{
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    ASSERT_EQ(S_OK, markup.result);
    expectComIdentity(markup.metaData.Get(),
                      {IID_IUnknown, IID_IMetaData3, IID_IMetaData2, IID_IIdMapItem, IID_ISupportErrorInfo},
                      {IID_IDispatch, IID_IProvideClassInfo, IID_IMetaDataFactory2, IID_IIdMap2});
}

TEST(ComIdentity, ClassObjects)
{
    // Both classes share one pair of lists. The class object must refuse the interfaces of what it
    // makes, such as IMetaDataFactory2 and IIdMap2: it is an object with an identity of its own.
    for (const CLSID& clsid : {CLSID_CMetaDataFactory, CLSID_CIdMap}) {
        ComPtr<IClassFactory> classObject;
        ASSERT_EQ(S_OK, TesselLibrary::instance().getClassObject(clsid, IID_PPV_ARGS(&classObject)));
        expectComIdentity(classObject.Get(), {IID_IUnknown, IID_IClassFactory},
                          {IID_IDispatch, IID_IMetaDataFactory2, IID_IIdMap2});
    }
}

// The out-parameters of one creation, seeded with garbage before each call.
struct CreationOuts {
    // A raw pointer, since a ComPtr would call Release on the garbage if a failing call left it in
    // place.
    IMetaData2* metaData = nullptr;
    VARIANT delta{};

    // Runs before each creation, as an earlier call may have cleared the values already, and a
    // later one that clears nothing would then pass. The delta is assigned over and not passed to
    // VariantClear, which could take garbage for something to free.
    void seed()
    {
        metaData = static_cast<IMetaData2*>(kGarbagePointer);
        delta = garbageVariant();
    }
    // Only the type tag of the delta counts: with VT_EMPTY the remaining bytes of a VARIANT carry
    // no meaning.
    bool cleared() const { return metaData == nullptr && delta.vt == VT_EMPTY; }
};

TEST(OutParameters, FactoryFailuresClearThem)
{
    ReliabilityHost host;
    ASSERT_TRUE(host.factory);
    ComPtr<IMetaDataFactory2> second;
    ComPtr<IMetaDataFactory3> third;
    ASSERT_EQ(S_OK, host.factory.As(&second));
    ASSERT_EQ(S_OK, host.factory.As(&third));
    const ScopedBstr empty(L"");
    const ScopedBstr text(L"text");
    const ScopedBstr page(L"page 1");
    const ScopedBstr instanceId(TESSEL_INSTANCE_ID_PREFIX L"41");
    CreationOuts outs;
    IMetaData2* wrapped = nullptr;
    samplehost::SampleInstance& bare = host.document.add(samplehost::ObservableKind::LegacyInstance, L"bare");

    const auto createV4 = [&](BSTR id) {
        outs.seed();
        return host.factory->CreateMetaData(id, text.get(), text.get(), text.get(), text.get(), text.get(), text.get(),
                                            text.get(), nullptr, VARIANT_TRUE, &outs.delta, &outs.metaData);
    };
    const auto outsCleared = [&] { return outs.cleared(); };
    const auto wrappedCleared = [&] { return wrapped == nullptr; };

    expectFailingCallsClearOuts({
        {"CreateMetaData, version 4, an empty instance id", E_INVALIDARG, [&] { return createV4(empty.get()); },
         outsCleared},
        {"CreateMetaData, version 3, an empty instance id", E_INVALIDARG,
         [&] {
             outs.seed();
             return third->CreateMetaData(empty.get(), text.get(), text.get(), text.get(), text.get(), text.get(),
                                          text.get(), nullptr, VARIANT_TRUE, &outs.delta, &outs.metaData);
         },
         outsCleared},
        {"CreateMetaData, version 2, an empty instance id", E_INVALIDARG,
         [&] {
             outs.seed();
             return second->CreateMetaData(empty.get(), text.get(), text.get(), text.get(), text.get(), text.get(),
                                           text.get(), VARIANT_TRUE, &outs.delta, &outs.metaData);
         },
         outsCleared},
        {"CreateMetaData without a delta", E_POINTER,
         [&] {
             outs.seed();
             return host.factory->CreateMetaData(instanceId.get(), text.get(), text.get(), text.get(), text.get(),
                                                 text.get(), text.get(), text.get(), nullptr, VARIANT_TRUE, nullptr,
                                                 &outs.metaData);
         },
         [&] { return outs.metaData == nullptr; }},
        {"CreateMetaData, the helper makes no instance", E_FAIL,
         [&] {
             host.helper->setCreateFails(true);
             const HRESULT result = createV4(instanceId.get());
             host.helper->setCreateFails(false);
             return result;
         },
         outsCleared},
        {"CreateMetaData, the helper throws", E_OUTOFMEMORY,
         [&] {
             host.helper->setCreateThrows(true);
             const HRESULT result = createV4(instanceId.get());
             host.helper->setCreateThrows(false);
             return result;
         },
         outsCleared},
        {"CreateMetaDataFromInstance, not a handle", E_INVALIDARG,
         [&] {
             wrapped = static_cast<IMetaData2*>(kGarbagePointer);
             return host.factory->CreateMetaDataFromInstance(handle(&bare, VT_BYREF | VT_I4), page.get(), &wrapped);
         },
         wrappedCleared},
        {"CreateMetaDataFromInstance, no page descriptor", E_INVALIDARG,
         [&] {
             wrapped = static_cast<IMetaData2*>(kGarbagePointer);
             return host.factory->CreateMetaDataFromInstance(handle(&bare), empty.get(), &wrapped);
         },
         wrappedCleared},
        {"CreateMetaDataFromInstance, an instance without history", E_FAIL,
         [&] {
             wrapped = static_cast<IMetaData2*>(kGarbagePointer);
             return host.factory->CreateMetaDataFromInstance(handle(&bare), page.get(), &wrapped);
         },
         wrappedCleared},
    });
}

// An undoable creation whose helper writes no undo record has nothing to undo by: no delta.
TEST(OutParameters, ACreationWithoutUndoRecordHandsOutNoDelta)
{
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.newIds();
    host.helper->setWritesNoUndoRecord(true);
    markup.creationDelta = garbageVariant();
    EXPECT_EQ(S_OK, host.createMetaData(markup, ReliabilityHost::CreationTexts(markup, L"Door")));
    EXPECT_EQ(VT_EMPTY, markup.creationDelta.vt);
    EXPECT_TRUE(markup.metaData);
}

TEST(OutParameters, IdMapFailuresClearThem)
{
    ReliabilityHost host;
    ComPtr<FakeMetaData> unmapped = FakeMetaData::make();
    ComPtr<FakeDrawObject> unmappedDrawing = FakeDrawObject::make();
    IIdMapItem* item = nullptr;
    IMetaData2* metaData = nullptr;
    BSTR text = nullptr;
    const auto seedItem = [&] { item = static_cast<IIdMapItem*>(kGarbagePointer); };
    const auto seedMetaData = [&] { metaData = static_cast<IMetaData2*>(kGarbagePointer); };
    const auto itemCleared = [&] { return item == nullptr; };
    const auto metaDataCleared = [&] { return metaData == nullptr; };

    expectFailingCallsClearOuts({
        {"getDrawObjectFromId, id 0", E_INVALIDARG,
         [&] {
             seedItem();
             return host.map->getDrawObjectFromId(0, &item);
         },
         itemCleared},
        {"getDrawObjectFromId, an id not mapped", E_INVALIDARG,
         [&] {
             seedItem();
             return host.map->getDrawObjectFromId(999, &item);
         },
         itemCleared},
        {"getMetaDataFromId, an id not mapped", E_INVALIDARG,
         [&] {
             seedMetaData();
             return host.map->getMetaDataFromId(999, &metaData);
         },
         metaDataCleared},
        {"getDrawObjectFromMetaData, an object not mapped", E_INVALIDARG,
         [&] {
             seedItem();
             return host.map->getDrawObjectFromMetaData(unmapped.Get(), &item);
         },
         itemCleared},
        {"getMetaDataFromDrawObject, an object not mapped", E_INVALIDARG,
         [&] {
             seedMetaData();
             return host.map->getMetaDataFromDrawObject(unmappedDrawing.Get(), &metaData);
         },
         metaDataCleared},
        {"getMetaDataMapText, an empty map", E_FAIL,
         [&] {
             text = static_cast<BSTR>(kGarbagePointer);
             return host.map->getMetaDataMapText(&text);
         },
         [&] { return text == nullptr; }},
    });
}

TEST(OutParameters, MetaDataListingFailuresClearThem)
{
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    VARIANT deletion;
    ASSERT_EQ(S_OK, host.remove(markup, deletion));
    ComPtr<IMetaData3> deleted;
    ASSERT_EQ(S_OK, markup.metaData.As(&deleted));
    VARIANT listing = garbageVariant();
    const auto listingCleared = [&] { return listing.vt == VT_EMPTY; };

    expectFailingCallsClearOuts({
        {"nodes of an object whose instance was deleted", E_FAIL,
         [&] {
             listing = garbageVariant();
             return deleted->get_nodes(&listing);
         },
         listingCleared},
        {"Properties of an object whose instance was deleted", E_FAIL,
         [&] {
             listing = garbageVariant();
             return deleted->get_Properties(1, &listing);
         },
         listingCleared},
    });
    // The record getters are the exception: a failure keeps what the caller's variable held.
    ScopedBstr label(L"held");
    BSTR held = label.get();
    EXPECT_EQ(E_FAIL, deleted->get_Label(label.address()));
    EXPECT_EQ(held, label.get());
    ASSERT_EQ(S_OK, host.restore(markup, deletion));
}

TEST(OutParameters, ClassObjectFailuresClearThem)
{
    ComPtr<IClassFactory> classObject;
    ASSERT_EQ(S_OK, TesselLibrary::instance().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&classObject)));
    // COM lets an outer object ask for nothing but IUnknown at creation, as it needs the inner
    // object's own IUnknown to control its lifetime.
    OuterObject outer;
    void* made = nullptr;
    expectFailingCallsClearOuts({
        {"an outer object asking for more than IUnknown", CLASS_E_NOAGGREGATION,
         [&] {
             made = kGarbagePointer;
             return classObject->CreateInstance(&outer, IID_IMetaDataFactory2, &made);
         },
         [&] { return made == nullptr; }},
        {"an interface the class has not", E_NOINTERFACE,
         [&] {
             made = kGarbagePointer;
             // No outer object this time, so the refusal comes from the interface alone.
             return classObject->CreateInstance(nullptr, IID_IDispatch, &made);
         },
         [&] { return made == nullptr; }},
    });
}

} // namespace
} // namespace tessel::test
