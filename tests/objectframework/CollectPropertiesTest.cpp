// Collection of an observable's properties, for each kind of the host's adapters.
#include "objectframework/ObservableUtility.h"

#include "TestProperties.h"
#include "ToolkitBlocks.h"

#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXObjectDefinition.h"
#include "samplehost/SampleInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Collector = ObjectFramework::ObservableUtility::PropertiesCollector;
using ObjectFramework::ObservablePropertiesProvider;
using ObjectFramework::ObservableUtility;
using objfwtest::CountedProperty;
using samplehost::ObservableKind;
using samplehost::SampleInstance;

namespace {

// The same three properties in every instance, added in this order.
void fillRecord(KVXToolkit::KVXPropertyContainer& container)
{
    // The order is deliberately unsorted: a container that keeps a list gives Label, _view, Author
    // back, while one indexed by category and name gives Author, Label, _view. The argument true
    // makes the container the owner, so callers free nothing.
    container.addProperty(new CountedProperty(L"", L"Label", L"cloud"), true);
    container.addProperty(new CountedProperty(L"hidden", L"_view", L"plan"), true);
    container.addProperty(new CountedProperty(L"", L"Author", L"someone"), true);
}

// An adapter of a kind the framework does not know.
class ForeignObservable : public ObjectFramework::Observable {};

// A content element with a null entry in its list, as a toolkit may hand out.
class ElementWithGap : public KVXToolkit::KVXContentElement {
public:
    ElementWithGap() : KVXContentElement(L"gap") {}
    // Writes to the inherited list directly, so the null entry does not pass through addProperty.
    void appendGap() { propertyList.append(nullptr); }
};

// A defined instance with a null entry in its index, which remembers the
// iterators it hands out.
class InstanceWithGap : public KVXToolkit::KVXDefinedObjectInstance {
public:
    InstanceWithGap() : KVXDefinedObjectInstance(L"gap") {}
    // The null entry needs a key to be placed by. With an empty category and the name Gap it sorts
    // after Author and before Label, so a walk meets it between two real properties.
    void indexGap() { propertyIndex.insert(L"", L"Gap", nullptr, false); }

    // Leaves the making of the iterator to the base and notes its address on the way out. The
    // caller still receives the iterator and has to delete it.
    KVXCore::KVXChainedSkipList::Iterator* getProperties(const KVXCore::KVXString& category) const override
    {
        KVXCore::KVXChainedSkipList::Iterator* iterator = KVXDefinedObjectInstance::getProperties(category);
        handedOut.push_back(iterator);
        return iterator;
    }

    // Mutable because getProperties is const. The addresses are kept as plain void pointers since
    // they are compared and not followed; the iterators may be gone by then.
    mutable std::vector<const void*> handedOut;
};

// Compares the collected texts with the expected order for each adapter kind, then checks that the
// pass left no temporary block and freed none of the object's own properties.
TEST(CollectProperties, GivesEveryPropertyInTheOrderOfTheToolkit)
{
    struct Row {
        ObservableKind kind;
        const char* name;
        std::vector<std::wstring> collected;
    };
    // The first two kinds keep the order of adding. The two legacy kinds sort by category and then
    // name, so the empty category comes before hidden, and Default falls between Author and Label.
    const Row rows[] = {
        {ObservableKind::ContentElement,
         "content element",
         {L"/Label=cloud", L"hidden/_view=plan", L"/Author=someone"}},
        {ObservableKind::ContentInstance, "instance", {L"/Label=cloud", L"hidden/_view=plan", L"/Author=someone"}},
        {ObservableKind::LegacyInstance,
         "legacy instance",
         {L"/Author=someone", L"/Label=cloud", L"hidden/_view=plan"}},
        // The definition's default, which the instance lacks, shows the definition was asked.
        {ObservableKind::LegacyStoredInstance,
         "stored legacy instance",
         {L"/Author=someone", L"/Default=given", L"/Label=cloud", L"hidden/_view=plan"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int liveBefore = CountedProperty::live;
        {
            SampleInstance sample(row.kind, L"__Markup_Instance_Id__1");
            fillRecord(*sample.properties());
            if (sample.definition()) {
                sample.definition()->addDefinedProperty(new CountedProperty(L"", L"Default", L"given"));
            }
            // Taken after filling, so it includes the three properties of fillRecord and, where
            // there is a definition, its default. Comparing with it while the sample still lives
            // tells a property freed by the collection from one freed by the sample's end.
            const int liveFilled = CountedProperty::live;

            Collector collector;
            // Begun after the sample is filled, so blocks taken for the setup do not count as left
            // over by the collection.
            const objfwtest::ToolkitBlockWatch watch;
            ObservableUtility().collectProperties(sample.observable(), &collector);

            EXPECT_EQ(objfwtest::describe(collector.properties), row.collected);
            EXPECT_EQ(watch.stillTaken(), 0u) << "a temporary container is left";
            if (row.kind == ObservableKind::LegacyStoredInstance) {
                // Without this the check for leftover blocks could pass merely because the watch
                // saw nothing. The stored kind goes through a temporary container, so at least one
                // block must show up.
                EXPECT_GE(watch.taken(), 1u) << "the pass made no temporary container";
            }
            EXPECT_EQ(CountedProperty::live, liveFilled) << "the collection freed a property of the object";
        }
        EXPECT_EQ(CountedProperty::live, liveBefore);
    }
}

// Checks capacity as well as size, because the final size alone cannot tell one reservation from
// repeated growth.
TEST(CollectProperties, ACollectorMakesRoomForEveryPropertyBeforeTheFirstCopy)
{
    // Room grown while copying would copy the earlier copies again; room made once holds exactly
    // the properties found.
    constexpr std::size_t kProperties = 100;
    for (const ObservableKind kind : {ObservableKind::ContentElement, ObservableKind::ContentInstance,
                                      ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SampleInstance sample(kind, L"__Markup_Instance_Id__1");
        for (std::size_t i = 0; i < kProperties; ++i) {
            // The names run from P0 to P99 and are all different, so no property replaces another
            // in the kinds that index by name.
            sample.properties()->addProperty(new CountedProperty(L"", (L"P" + std::to_wstring(i)).c_str(), L"value"),
                                             true);
        }
        Collector collector;
        ObservableUtility().collectProperties(sample.observable(), &collector);
        EXPECT_EQ(kProperties, collector.properties.size());
        // A vector that doubled its room from 1 would pass 64 and end at 128, so a capacity of
        // exactly 100 shows that the room was made in one step.
        EXPECT_EQ(kProperties, collector.properties.capacity());
    }
}

// Runs through the ways an adapter can lack what it needs, from no observable at all to an
// instance without its element. Each must end quietly with an empty collector and no block left
// over.
TEST(CollectProperties, GivesNothingWithoutTheToolkitObject)
{
    KVXToolkit::KVXDefinedObjectInstance instance(L"__Markup_Instance_Id__2");
    fillRecord(instance);
    // Definition and default are real here, so the stored adapter built on them lacks its instance
    // and nothing else; the default must not be collected on its own.
    KVXToolkit::KVXObjectDefinition definition;
    definition.addDefinedProperty(new CountedProperty(L"", L"Default", L"given"));
    KVXToolkit::KVXContentInstance instanceOfNothing(nullptr);

    ForeignObservable foreign;
    ObjectFramework::ObservableContentElement noElement(nullptr);
    ObjectFramework::ObservableInstance noInstance(nullptr);
    ObjectFramework::ObservableInstance noElementBehind(&instanceOfNothing);
    ObjectFramework::ObservableLegacyInstance noLegacyInstance(nullptr);
    ObjectFramework::ObservableLegacyStoredInstance noStoredInstance(nullptr, &definition);
    // Its instance has properties, yet a stored instance is never read past its definition.
    ObjectFramework::ObservableLegacyStoredInstance noDefinition(&instance, nullptr);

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
        {"a stored legacy adapter without its definition", &noDefinition},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collector collector;
        const objfwtest::ToolkitBlockWatch watch;
        ObservableUtility().collectProperties(row.observable, &collector);
        EXPECT_TRUE(collector.properties.empty());
        // The index is checked beside the list, since a stale entry in it would point to a
        // position that the empty list does not have.
        EXPECT_TRUE(collector.index.empty());
        EXPECT_EQ(watch.stillTaken(), 0u);
    }
}

// Uses the stored kind on purpose: a normal pass over it takes at least one temporary block, so a
// count of zero shows that the missing provider was noticed before that work began.
TEST(CollectProperties, AskedWithoutAProviderTouchesNothing)
{
    SampleInstance sample(ObservableKind::LegacyStoredInstance, L"__Markup_Instance_Id__3");
    fillRecord(*sample.properties());
    const objfwtest::ToolkitBlockWatch watch;
    // The casts give the null pointers their types, so the call is made once with the provider
    // type and once with the collector type.
    ObservableUtility().collectProperties(sample.observable(), static_cast<ObservablePropertiesProvider*>(nullptr));
    ObservableUtility().collectProperties(sample.observable(), static_cast<Collector*>(nullptr));
    EXPECT_EQ(watch.taken(), 0u);
}

// A null entry must not take up a position. The collector's lookup has to lead to the place where
// the property really stands in its list, not to the place it had in the toolkit's container.
TEST(CollectProperties, SkipsNullEntriesWithoutShiftingPositions)
{
    ElementWithGap element;
    // The element's list becomes Label, null, Author. Two properties are collected, so Author
    // belongs at position 1; counting the null would give 2, which is past the end.
    element.addProperty(new CountedProperty(L"", L"Label", L"cloud"), true);
    element.appendGap();
    element.addProperty(new CountedProperty(L"", L"Author", L"someone"), true);
    KVXToolkit::KVXContentInstance contentInstance(&element);

    InstanceWithGap legacy;
    fillRecord(legacy);
    // Added last, yet the index places it by its key: Author, the null entry, Label, then _view in
    // the category hidden.
    legacy.indexGap();

    ObjectFramework::ObservableContentElement ofElement(&element);
    ObjectFramework::ObservableInstance ofInstance(&contentInstance);
    ObjectFramework::ObservableLegacyInstance ofLegacy(&legacy);

    struct Row {
        const char* name;
        ObjectFramework::Observable* observable;
        std::vector<std::wstring> collected;
        const wchar_t* afterGap; // the second property collected, which follows the null entry
    };
    const Row rows[] = {
        {"content element", &ofElement, {L"/Label=cloud", L"/Author=someone"}, L"Author"},
        {"instance", &ofInstance, {L"/Label=cloud", L"/Author=someone"}, L"Author"},
        {"legacy instance", &ofLegacy, {L"/Author=someone", L"/Label=cloud", L"hidden/_view=plan"}, L"Label"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collector collector;
        ObservableUtility().collectProperties(row.observable, &collector);
        // Stops this test on a mismatch, because the next check reads the element at position 1
        // and needs the list to have it.
        ASSERT_EQ(objfwtest::describe(collector.properties), row.collected);
        // Comparing addresses tests the position itself; equal texts would not show which element
        // the index led to.
        EXPECT_EQ(collector.findProperty(row.afterGap, L""), &collector.properties[1]);
    }
}

// Whoever asks for the iterator has to delete it, so the address noted by InstanceWithGap must
// turn up among the blocks freed during the pass.
TEST(CollectProperties, DeletesTheIteratorItWalked)
{
    InstanceWithGap legacy;
    fillRecord(legacy);
    ObjectFramework::ObservableLegacyInstance observable(&legacy);

    Collector collector;
    const objfwtest::ToolkitBlockWatch watch;
    ObservableUtility().collectProperties(&observable, &collector);

    // Exactly one iterator is expected for one collection. The check also guards the call to front
    // below, which needs a vector that is not empty.
    ASSERT_EQ(legacy.handedOut.size(), 1u);
    EXPECT_TRUE(watch.freed(legacy.handedOut.front()));
}

// The pointer container refuses a null property while the toolkit fills it:
// the exception comes back through the toolkit's frames to the caller, and the
// pass leaves nothing behind.
TEST(CollectProperties, StoredInstanceWithANullDefinedPropertyThrowsAndLeavesNothing)
{
    const int liveBefore = CountedProperty::live;
    {
        SampleInstance sample(ObservableKind::LegacyStoredInstance, L"__Markup_Instance_Id__4");
        fillRecord(*sample.properties());
        sample.definition()->addDefinedProperty(new CountedProperty(L"", L"Default", L"given"));
        // The null stands between two valid properties, so the failure is tried with real entries
        // added to the definition both before and after it.
        sample.definition()->addDefinedProperty(nullptr);
        sample.definition()->addDefinedProperty(new CountedProperty(L"", L"Later", L"given"));
        const int liveFilled = CountedProperty::live;

        Collector collector;
        const objfwtest::ToolkitBlockWatch watch;
        // A flag and a catch block take the place of EXPECT_THROW because the message and function
        // carried by the exception are checked too.
        bool thrown = false;
        try {
            ObservableUtility().collectProperties(sample.observable(), &collector);
        } catch (const KVXCore::KVXNullPointerException& exception) {
            thrown = true;
            EXPECT_STREQ(exception.message(), L"Property was null");
            EXPECT_STREQ(exception.function(), "ObjectFramework::KVXPropertyPtrContainer::addProperty");
        }
        EXPECT_TRUE(thrown);
        EXPECT_GE(watch.taken(), 1u) << "the pass made no temporary container";
        EXPECT_EQ(watch.stillTaken(), 0u) << "the temporary container is left";
        // The exception has to come before anything is handed to the collector, so the caller is
        // not left with part of a result.
        EXPECT_TRUE(collector.properties.empty());
        // The temporary container is gone by now, and the count shows that it did not take the
        // object's own properties with it.
        EXPECT_EQ(CountedProperty::live, liveFilled);
    }
    EXPECT_EQ(CountedProperty::live, liveBefore);
}

} // namespace

namespace {

// The property of (category, name) that a collection hands on first, found by walking it.
const KVXToolkit::KVXProperty* firstCollected(ObjectFramework::Observable* observable, const wchar_t* name,
                                              const wchar_t* category, Collector& collector)
{
    // The collector comes from the caller because the pointer returned below leads into its list;
    // a local one would leave that pointer dangling.
    ObservableUtility().collectProperties(observable, &collector);
    return collector.findProperty(KVXCore::KVXString(name), KVXCore::KVXString(category));
}

// Compares the direct lookup with a full collection followed by a search, for six pairs in each
// adapter kind. The collection sets the expected answer, so the two ways have to agree even where
// the kinds differ, as with Default.
TEST(FindProperty, GivesWhatACollectionFindsFirst)
{
    struct Asked {
        const wchar_t* category;
        const wchar_t* name;
    };
    // Found, under another category, missing, a default of the definition, and one that the
    // instance and its definition both hold, where the instance's own goes first.
    const Asked asked[] = {{L"", L"Label"},  {L"hidden", L"_view"}, {L"", L"_view"},
                           {L"", L"Absent"}, {L"", L"Default"},     {L"", L"Author"}};
    for (const ObservableKind kind : {ObservableKind::ContentElement, ObservableKind::ContentInstance,
                                      ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance}) {
        SampleInstance sample(kind, L"__Markup_Instance_Id__1");
        fillRecord(*sample.properties());
        // A later write of a pair takes the place of the earlier one.
        sample.properties()->addProperty(new CountedProperty(L"", L"Label", L"rewritten"), true);
        if (sample.definition()) {
            sample.definition()->addDefinedProperty(new CountedProperty(L"", L"Default", L"given"));
            // Author now exists twice for the stored kind, as someone in the instance and as
            // default author in the definition, so a lookup that asked the definition first would
            // give a different value.
            sample.definition()->addDefinedProperty(new CountedProperty(L"", L"Author", L"default author"));
        }
        // Spans the whole loop, so temporary blocks from the collections and from the direct
        // lookups are both covered by the check at the end.
        const objfwtest::ToolkitBlockWatch watch;
        for (const Asked& ask : asked) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " " << ask.category << "/" << ask.name);
            // Made anew for each pair so that earlier results cannot mix in, and kept until the
            // end of the pass because expected points into it.
            Collector collector;
            const KVXToolkit::KVXProperty* const expected =
                firstCollected(sample.observable(), ask.name, ask.category, collector);
            const KVXToolkit::KVXProperty* const found = ObservableUtility().findProperty(
                sample.observable(), KVXCore::KVXString(ask.name), KVXCore::KVXString(ask.category));
            // Both must be null or neither. Stopping here on a difference keeps the value
            // comparison below from reading through a null expected pointer.
            ASSERT_EQ(expected == nullptr, found == nullptr);
            if (found) {
                // The two pointers may lead to different objects, so the values are compared.
                // Making one side a std::wstring compares the characters and not the addresses of
                // the texts.
                EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(expected->value())),
                          static_cast<const wchar_t*>(found->value()));
            }
        }
        EXPECT_EQ(watch.stillTaken(), 0u) << "a temporary container is left";
    }
}

TEST(FindProperty, GivesNothingWithoutTheToolkitObject)
{
    ForeignObservable foreign;
    ObjectFramework::ObservableContentElement noElement(nullptr);
    // Instance and definition are both null here, so the stored adapter has nothing at all to look
    // in.
    ObjectFramework::ObservableLegacyStoredInstance noDefinition(nullptr, nullptr);
    const KVXCore::KVXString name(L"Label");
    const KVXCore::KVXString category;
    EXPECT_EQ(nullptr, ObservableUtility().findProperty(nullptr, name, category));
    EXPECT_EQ(nullptr, ObservableUtility().findProperty(&foreign, name, category));
    EXPECT_EQ(nullptr, ObservableUtility().findProperty(&noElement, name, category));
    EXPECT_EQ(nullptr, ObservableUtility().findProperty(&noDefinition, name, category));
}

// As a collection does, the lookup of a stored instance whose definition holds a null property
// throws, and frees the temporary container.
TEST(FindProperty, StoredInstanceWithANullDefinedPropertyThrows)
{
    SampleInstance sample(ObservableKind::LegacyStoredInstance, L"__Markup_Instance_Id__1");
    fillRecord(*sample.properties());
    // The lookup below asks for Label, which the instance holds itself, and still has to throw: a
    // null in the definition is not hidden by a match in the instance.
    sample.definition()->addDefinedProperty(nullptr);
    const objfwtest::ToolkitBlockWatch watch;
    EXPECT_THROW(
        ObservableUtility().findProperty(sample.observable(), KVXCore::KVXString(L"Label"), KVXCore::KVXString()),
        KVXCore::KVXNullPointerException);
    EXPECT_EQ(watch.stillTaken(), 0u);
}

} // namespace
