// Adding a property to the observable's own container, and saying whether it
// was taken.
#include "objectframework/ObservableUtility.h"

#include "TestProperties.h"

#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXObjectDefinition.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "samplehost/SampleInstance.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

using Collector = ObjectFramework::ObservableUtility::PropertiesCollector;
using ObjectFramework::ObservableUtility;
using objfwtest::CountedProperty;
using samplehost::ObservableKind;
using samplehost::SampleInstance;

namespace {

// Derives straight from the base and adds nothing, so it matches none of the adapter types that
// the tests below build.
class ForeignObservable : public ObjectFramework::Observable {};

// Checks the hand-over from three sides for each kind: the container lists the very same object, a
// collection through the adapter shows it, and the count of live properties returns to its start
// once the sample is gone.
TEST(AddProperty, HandsThePropertyToTheObjectsOwnContainer)
{
    struct Row {
        ObservableKind kind;
        const char* name;
    };
    const Row rows[] = {
        {ObservableKind::ContentElement, "content element"},
        {ObservableKind::ContentInstance, "instance"},
        {ObservableKind::LegacyInstance, "legacy instance"},
        {ObservableKind::LegacyStoredInstance, "stored legacy instance"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int liveBefore = CountedProperty::live;
        {
            SampleInstance sample(row.kind, L"__Markup_Instance_Id__1");
            // Held by a raw pointer because a successful add passes ownership to the container;
            // deleting it here as well would free it twice.
            auto* property = new CountedProperty(L"hidden", L"_view", L"plan");
            ASSERT_TRUE(ObservableUtility().addProperty(sample.observable(), property));
            // The lookup takes the name first and the category second, the reverse of the
            // CountedProperty constructor. Equal addresses show that the object itself was listed
            // and not a copy.
            EXPECT_EQ(sample.properties()->findProperty(L"_view", L"hidden"), property);

            Collector collector;
            ObservableUtility().collectProperties(sample.observable(), &collector);
            const KVXToolkit::KVXProperty* collected = collector.findProperty(L"_view", L"hidden");
            ASSERT_NE(collected, nullptr);
            // The collector holds property values of its own, so the result is compared by its
            // text and not by address.
            EXPECT_EQ(objfwtest::describe(*collected), L"hidden/_view=plan");
        }
        // The container owned it and freed it with the object.
        EXPECT_EQ(CountedProperty::live, liveBefore);
    }
}

// Each row breaks the way to a container at a different point. The answer must then be false, with
// the property neither freed nor kept.
TEST(AddProperty, LeavesThePropertyWithTheCallerWhenNoContainerTakesIt)
{
    // Gives the adapter a real instance whose element is null, so the gap lies one step deeper
    // than in the row with a null instance.
    KVXToolkit::KVXContentInstance instanceOfNothing(nullptr);
    KVXToolkit::KVXObjectDefinition definition;

    ForeignObservable foreign;
    ObjectFramework::ObservableContentElement noElement(nullptr);
    ObjectFramework::ObservableInstance noInstance(nullptr);
    ObjectFramework::ObservableInstance noElementBehind(&instanceOfNothing);
    ObjectFramework::ObservableLegacyInstance noLegacyInstance(nullptr);
    ObjectFramework::ObservableLegacyStoredInstance noStoredInstance(nullptr, &definition);

    struct Row {
        const char* name;
        ObjectFramework::Observable* observable;
    };
    const Row rows[] = {
        {"no observable", nullptr},
        {"an observable of another kind", &foreign},
        {"a content element adapter without its element", &noElement},
        {"an instance adapter without its instance", &noInstance},
        {"an instance without its element", &noElementBehind},
        {"a legacy adapter without its instance", &noLegacyInstance},
        {"a stored legacy adapter without its instance", &noStoredInstance},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int liveBefore = CountedProperty::live;
        // Ownership stays with this pointer during the call, since a refused property remains the
        // caller's; it is freed at the end of each pass.
        const auto property = std::make_unique<CountedProperty>(L"", L"Label", L"cloud");
        EXPECT_FALSE(ObservableUtility().addProperty(row.observable, property.get()));
        // From a start of 0 the count must be 1 here; 0 would mean that the refused call had freed
        // the property.
        EXPECT_EQ(CountedProperty::live, liveBefore + 1);
    }
}

// A stored instance takes new properties into its own container, definition or not.
TEST(AddProperty, StoredInstanceWithoutDefinitionStillTakesIt)
{
    KVXToolkit::KVXDefinedObjectInstance instance(L"__Markup_Instance_Id__2");
    // The null definition matters here: collecting from such an adapter gives nothing, while
    // adding has to work without it.
    ObjectFramework::ObservableLegacyStoredInstance observable(&instance, nullptr);
    auto* property = new CountedProperty(L"", L"Label", L"cloud");
    EXPECT_TRUE(ObservableUtility().addProperty(&observable, property));
    EXPECT_EQ(instance.findProperty(L"Label", L""), property);
}

} // namespace

// A container that throws while it adds, having taken the property (listed and owned) or not.
class ThrowingContainer final : public KVXToolkit::KVXDefinedObjectInstance {
public:
    explicit ThrowingContainer(bool takesIt) : KVXDefinedObjectInstance(KVXCore::KVXString()), takesIt_(takesIt) {}

    void addProperty(KVXToolkit::KVXProperty* property, bool own) override
    {
        // The base adds first and the exception follows, so in this case the caller sees a failure
        // although the property is already listed and owned.
        if (takesIt_) {
            KVXDefinedObjectInstance::addProperty(property, own);
        }
        throw std::bad_alloc();
    }

private:
    bool takesIt_;
};

// After an exception the property must have exactly one owner or be gone, and whether the
// container lists it decides which. Both outcomes are run through the same adapter kind.
TEST(AddProperty, AContainerThatThrowsKeepsThePropertyOnlyWhenItListsIt)
{
    struct Row {
        const char* name;
        bool takesIt;
    };
    for (const Row row : {Row{"it took the property", true}, Row{"it did not", false}}) {
        SCOPED_TRACE(row.name);
        const int liveBefore = CountedProperty::live;
        {
            ThrowingContainer container(row.takesIt);
            ObjectFramework::ObservableLegacyInstance observable(&container);
            // No smart pointer may hold this: after the throw it has either been freed or belongs
            // to the container.
            auto* property = new CountedProperty(L"", L"Label", L"Door");
            EXPECT_THROW(ObservableUtility().addProperty(&observable, property), std::bad_alloc);
            EXPECT_EQ(CountedProperty::live, liveBefore + (row.takesIt ? 1 : 0))
                << "freed at once when not taken, else held by the container";
            // When it was not taken, the pointer refers to a freed object, so the comparison then
            // uses nullptr and leaves the pointer alone.
            EXPECT_EQ(container.findProperty(L"Label", L""), row.takesIt ? property : nullptr);
        }
        EXPECT_EQ(CountedProperty::live, liveBefore) << "nothing leaks, nothing is freed twice";
    }
}
