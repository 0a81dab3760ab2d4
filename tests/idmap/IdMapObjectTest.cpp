// The identity map as a COM object: the interfaces it answers, aggregation, its class
// information, its error information answer, and the module lock it holds while it lives.
#include "IdMapTesting.h"
#include "OuterObject.h"

#include <gtest/gtest.h>

using Microsoft::WRL::ComPtr;
using tessel::test::newIdMap;
using tessel::test::TesselLibrary;

namespace {

// COM identity is compared through IUnknown only, so every interface the map answers has to lead
// back to the same IUnknown pointer. The refused rows also check that a failed query leaves the
// out pointer null.
TEST(IdMapObject, AnswersItsInterfacesWithOneIdentity)
{
    const ComPtr<IIdMap3> map = newIdMap();
    ASSERT_TRUE(map);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, map.As(&identity));

    struct Row {
        const char* name;
        const IID& iid;
        HRESULT expected;
    };
    const Row rows[] = {
        {"IUnknown", IID_IUnknown, S_OK},
        {"IIdMap3", IID_IIdMap3, S_OK},
        {"IIdMap2", IID_IIdMap2, S_OK},
        {"IProvideClassInfo", IID_IProvideClassInfo, S_OK},
        {"ISupportErrorInfo", IID_ISupportErrorInfo, S_OK},
        {"IDispatch", IID_IDispatch, E_NOINTERFACE},
        {"IIdMapItem", IID_IIdMapItem, E_NOINTERFACE},
        {"IMetaData2", IID_IMetaData2, E_NOINTERFACE},
        {"IClassFactory", IID_IClassFactory, E_NOINTERFACE},
    };
    for (const Row& row : rows) {
        ComPtr<IUnknown> answer;
        // The interface id is a run-time value here, so the query goes through QueryInterface
        // itself; As would take the id from the type of the ComPtr. The answer is declared inside
        // the loop and so starts out null for each row.
        EXPECT_EQ(row.expected, map->QueryInterface(row.iid, reinterpret_cast<void**>(answer.GetAddressOf())))
            << row.name;
        // When an expected query fails, the check above has already recorded it, and testing the
        // pointer here keeps As from being called on null.
        if (row.expected == S_OK && answer) {
            ComPtr<IUnknown> answerIdentity;
            ASSERT_EQ(S_OK, answer.As(&answerIdentity)) << row.name;
            EXPECT_EQ(identity.Get(), answerIdentity.Get()) << row.name;
        } else {
            EXPECT_FALSE(answer) << row.name;
        }
    }
}

// S_FALSE is this interface's "no", and it is a success code, so the rows compare the exact
// HRESULT; a SUCCEEDED test would pass for both answers. IIdMap3 gets S_FALSE although the map
// does answer a query for it.
TEST(IdMapObject, SupportsErrorInfoForIIdMap2Only)
{
    ComPtr<ISupportErrorInfo> errorInfo;
    // The pointer from newIdMap is a temporary that is released at the end of this statement, so
    // from here on errorInfo alone keeps the map alive.
    ASSERT_EQ(S_OK, newIdMap().As(&errorInfo));
    struct Row {
        const char* name;
        const IID& iid;
        HRESULT expected;
    };
    // clang-format off
    const Row rows[] = {
        {"IIdMap2", IID_IIdMap2, S_OK},
        {"IIdMap3", IID_IIdMap3, S_FALSE},
        {"IUnknown", IID_IUnknown, S_FALSE},
        {"IProvideClassInfo", IID_IProvideClassInfo, S_FALSE},
        {"IMetaData2", IID_IMetaData2, S_FALSE},
    };
    // clang-format on
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, errorInfo->InterfaceSupportsErrorInfo(row.iid)) << row.name;
    }
}

TEST(IdMapObject, ProvidesTheCoclassTypeInfo)
{
    ComPtr<IProvideClassInfo> classInfo;
    ASSERT_EQ(S_OK, newIdMap().As(&classInfo));
    EXPECT_EQ(E_POINTER, classInfo->GetClassInfo(nullptr));

    ComPtr<ITypeInfo> info;
    ASSERT_EQ(S_OK, classInfo->GetClassInfo(&info));
    TYPEATTR* attributes = nullptr;
    // The TYPEATTR belongs to the type information and has to be handed back with ReleaseTypeAttr.
    // The two checks before that call are EXPECTs, because a failing ASSERT would return early and
    // skip the release.
    ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
    EXPECT_TRUE(InlineIsEqualGUID(CLSID_CIdMap, attributes->guid));
    EXPECT_EQ(TKIND_COCLASS, attributes->typekind);
    info->ReleaseTypeAttr(attributes);

    // The type library is loaded once: a second object describes itself from the same library.
    ComPtr<IProvideClassInfo> otherClassInfo;
    ASSERT_EQ(S_OK, newIdMap().As(&otherClassInfo));
    ComPtr<ITypeInfo> otherInfo;
    ASSERT_EQ(S_OK, otherClassInfo->GetClassInfo(&otherInfo));
    ComPtr<ITypeLib> library;
    ComPtr<ITypeLib> otherLibrary;
    UINT index = 0;
    ASSERT_EQ(S_OK, info->GetContainingTypeLib(&library, &index));
    ASSERT_EQ(S_OK, otherInfo->GetContainingTypeLib(&otherLibrary, &index));
    // Both libraries are still held while they are compared, so equal addresses mean one object
    // and not a freed address used again. The index is only there because the call returns one.
    EXPECT_EQ(library.Get(), otherLibrary.Get());
}

using Outer = tessel::test::OuterObject;

TEST(IdMapObject, CanBeAggregated)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, TesselLibrary::instance().getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&factory)));
    Outer outer;
    ComPtr<IUnknown> refused;
    // An aggregated object may only be created through IUnknown, because the outer object needs
    // the inner one's own, non-delegating IUnknown to control its lifetime. Asking for IIdMap3
    // together with an outer object is therefore refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IIdMap3, &refused));
    EXPECT_FALSE(refused);

    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, &outer.inner));
    ComPtr<IIdMap3> map;
    ASSERT_EQ(S_OK, outer.inner.As(&map));
    // The map's interfaces count on the outer object and lead back to its identity.
    EXPECT_EQ(2u, outer.count);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, map.As(&identity));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
    // The identity pointer is the outer object itself and holds a count on it. It has to go before
    // the count is checked again: 1 at the start, 2 with map, 3 with identity, then back to 2 here
    // and to 1 after map.Reset.
    identity.Reset();

    MarkupId id = 0;
    EXPECT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(1, id);
    map.Reset();
    EXPECT_EQ(1u, outer.count);
    // The count was already back to 1 while this pointer was held, so the inner IUnknown does not
    // count on the outer object. It is released last, while the outer object still exists.
    outer.inner.Reset();
}

TEST(IdMapObject, HoldsTheModuleWhileItLivesAndGivesBackEveryMappedObject)
{
    // This is also a precondition: a map still alive from an earlier test in the same process
    // would hold the module and turn the answer into S_FALSE.
    EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow());
    ComPtr<IIdMap3> map = newIdMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(S_FALSE, TesselLibrary::instance().canUnloadNow());

    auto first = tessel::test::metaDataWithInstanceId(L"first");
    auto second = tessel::test::metaDataWithInstanceId(L"second");
    const auto firstDrawing = tessel::test::mapMarkup(map.Get(), 1, first.Get());
    const auto secondDrawing = tessel::test::mapMarkup(map.Get(), 2, second.Get());
    ASSERT_TRUE(firstDrawing && secondDrawing);
    // One reference is the test's own pointer and the other is the map's. After the map is gone,
    // each object has to be back at 1.
    EXPECT_EQ(2u, first->references());
    EXPECT_EQ(2u, firstDrawing->references());

    map.Reset();
    EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow());
    for (const ULONG references :
         {first->references(), second->references(), firstDrawing->references(), secondDrawing->references()}) {
        EXPECT_EQ(1u, references);
    }
    // Destroying the map only drops its references; the metadata must not be told of a deletion
    // because of it.
    EXPECT_EQ(0, first->deletionEvents());
    EXPECT_EQ(0, second->deletionEvents());
}

} // namespace
