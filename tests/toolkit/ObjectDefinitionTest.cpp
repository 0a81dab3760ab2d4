// An object definition hands a container the instance's own properties and then
// its defined ones, by pointer, and lets whatever the container throws through.
#include "CountedProperty.h"
#include "PointerContainer.h"
#include "PropertyWalk.h"

#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXObjectDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvxtest::CountedProperty;
using kvxtest::PointerContainer;
using KVXToolkit::KVXDefinedObjectInstance;
using KVXToolkit::KVXObjectDefinition;
using KVXToolkit::KVXProperty;

// Records every pointer it is handed, null included, and takes none of them.
class RecordingContainer : public KVXToolkit::KVXPropertyContainer {
public:
    RecordingContainer() : KVXPropertyContainer(KVXCore::KVXString()) {}

    using KVXPropertyContainer::addProperty;

    void addProperty(KVXProperty* property, bool own) override
    {
        handed.push_back(property);
        owned.push_back(own);
    }

    std::vector<const KVXProperty*> handed;
    std::vector<bool> owned;
};

class ObjectDefinition : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountedProperty::live = 0;
        defined = new CountedProperty(L"Status", L"<None>");
        own = new CountedProperty(L"Author", L"ann");
        definition.addDefinedProperty(defined);
        instance.addProperty(own, true);
    }

    void TearDown() override { EXPECT_EQ(2, CountedProperty::live) << "a property was freed or made"; }

    CountedProperty* defined = nullptr;
    CountedProperty* own = nullptr;
    KVXObjectDefinition definition;
    KVXDefinedObjectInstance instance{L"instance"};
};

TEST_F(ObjectDefinition, HandsTheInstancesOwnPropertiesFirstThenTheDefinedOnes)
{
    definition.addDefinedProperty(nullptr);
    auto* container = new RecordingContainer;
    EXPECT_EQ(container, definition.getInstanceProperties(instance, container));
    EXPECT_EQ((std::vector<const KVXProperty*>{own, defined, nullptr}), container->handed)
        << "the null defined property is handed on as it is";
    EXPECT_EQ((std::vector<bool>{false, false, false}), container->owned);
    delete container;
}

TEST_F(ObjectDefinition, GivesNullForNoContainer)
{
    EXPECT_EQ(nullptr, definition.getInstanceProperties(instance, nullptr));
}

TEST_F(ObjectDefinition, FillsAPointerContainerThatOwnsNothing)
{
    {
        KVXObjectDefinition withDefaults;
        withDefaults.addDefinedProperty(new CountedProperty(L"Author", L"default"));
        withDefaults.addDefinedProperty(new CountedProperty(L"Label", L"none"));
        auto* container = new PointerContainer;
        EXPECT_EQ(container, withDefaults.getInstanceProperties(instance, container));
        EXPECT_EQ((std::vector<std::wstring>{L"/Author=ann", L"/Label=none"}),
                  kvxtest::describe(kvxtest::walk(container->getProperties(L""))))
            << "the instance's own Author comes first and wins over the default";
        delete container;
        EXPECT_EQ(4, CountedProperty::live) << "deleting the container freed a property";
    }
    EXPECT_EQ(2, CountedProperty::live) << "the definition frees the properties it defines";
}

TEST_F(ObjectDefinition, ContainersExceptionReachesTheCaller)
{
    definition.addDefinedProperty(nullptr);
    auto* container = new PointerContainer;
    try {
        definition.getInstanceProperties(instance, container);
        ADD_FAILURE() << "no exception";
    } catch (const KVXCore::KVXNullPointerException& error) {
        EXPECT_STREQ(PointerContainer::nullMessage, error.message());
        EXPECT_STREQ("kvxtest::PointerContainer::addProperty", error.function());
    }
    EXPECT_EQ((std::vector<std::wstring>{L"/Author=ann", L"/Status=<None>"}),
              kvxtest::describe(kvxtest::walk(container->getPropertiesInOrder(L""))))
        << "what was added before the throw stays";
    delete container;
}

} // namespace
