// Class objects, the unload rule and aggregation of the module's creatable classes.
#include "OuterObject.h"
#include "TesselLibrary.h"

#include "Tessel.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;
using tessel::test::TesselLibrary;

namespace {

// Drives the module through its class-object call, its factories and its unload query, checking
// both the result codes and what is left in the out pointers. A class object found by CLSID makes
// the instances, and the unload answer follows the factories, objects and server locks still held.
// The tests reach the module through the same TesselLibrary::instance(), so each one must give
// back what it took, or a later S_OK from canUnloadNow() could not be expected.
const TesselLibrary& tessel()
{
    return TesselLibrary::instance();
}

TEST(ClassObject, AnswersOnlyForCreatableClasses)
{
    // The non-null start value shows that the failing call itself clears the pointer. It is set
    // again before the second failing call, because the first has already made it null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_POINTER, tessel().getClassObject(CLSID_CMetaDataFactory, IID_IClassFactory, nullptr));
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, tessel().getClassObject(CLSID_CMetaData, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, tessel().getClassObject(IID_IUnknown, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
}

TEST(ClassObject, IsMadeOnceAndKept)
{
    ComPtr<IClassFactory> first;
    ComPtr<IClassFactory> second;
    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&first)));
    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&second)));
    EXPECT_EQ(first.Get(), second.Get());
    ComPtr<IUnknown> other;
    EXPECT_EQ(E_NOINTERFACE, tessel().getClassObject(CLSID_CMetaDataFactory, IID_IDispatch, &other));
}

TEST(ClassObject, HeldFactoriesObjectsAndServerLocksKeepTheModuleLoaded)
{
    EXPECT_EQ(S_OK, tessel().canUnloadNow());
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factory)));
    EXPECT_EQ(S_FALSE, tessel().canUnloadNow());

    ComPtr<IMetaDataFactory4> object;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)));
    // From here the object alone must keep the module loaded.
    factory.Reset();
    EXPECT_EQ(S_FALSE, tessel().canUnloadNow());
    object.Reset();
    EXPECT_EQ(S_OK, tessel().canUnloadNow());

    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factory)));
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_EQ(S_FALSE, tessel().canUnloadNow());
    // The lock outlives the factory that took it, so a newly fetched one can give it back.
    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factory)));
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(S_OK, tessel().canUnloadNow());
}

using Outer = tessel::test::OuterObject;

TEST(ClassObject, AggregatesOnlyThroughIUnknown)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, tessel().getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factory)));
    Outer outer;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_IMetaDataFactory4, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

    // IUnknown is the one interface that may be asked for together with an outer object.
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, &outer.inner));
    ComPtr<IMetaDataFactory2> throughOuter;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_PPV_ARGS(&throughOuter)));
    // The inner object's interfaces count on the outer object and answer its identity.
    EXPECT_EQ(2u, outer.count);
    ComPtr<IUnknown> identity;
    ASSERT_EQ(S_OK, throughOuter->QueryInterface(IID_PPV_ARGS(&identity)));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
    // identity also counts on the outer object, so both pointers must go before the count is back
    // at 1.
    identity.Reset();
    throughOuter.Reset();
    EXPECT_EQ(1u, outer.count);
    // outer lives to the end of the test, so its inner object is dropped by hand before the unload
    // check.
    outer.inner.Reset();
    factory.Reset();
    EXPECT_EQ(S_OK, tessel().canUnloadNow());
}

} // namespace
