// The pointer container: lists what it is given, first of each (category, name)
// wins, owns nothing.
#include "objectframework/KVXPropertyPtrContainer.h"

#include "TestProperties.h"

#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXIterator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using KVXToolkit::KVXProperty;
using ObjectFramework::KVXPropertyPtrContainer;
using objfwtest::CountedProperty;

namespace {

// Reads the container through its ordered listing. Pointers are returned, so the tests can tell
// which of two equal properties was kept.
std::vector<const KVXProperty*> listed(const KVXToolkit::KVXPropertyContainer& container)
{
    std::vector<const KVXProperty*> properties;
    // The caller owns the returned iterator, hence the unique_ptr. The default string does not
    // narrow the listing to one category: a row below expects a plain and a hidden property
    // together.
    const std::unique_ptr<KVXCore::KVXIterator<KVXProperty*>> iterator(
        container.getPropertiesInOrder(KVXCore::KVXString()));
    // A null iterator counts as an empty listing, so it is tested before valid() is called.
    for (; iterator && iterator->valid(); iterator->next()) {
        properties.push_back(iterator->get());
    }
    return properties;
}

// Counts through the skip list, the container's second view of its contents. The tests compare it
// with the ordered listing, because an addition that updated one and not the other would leave
// them at odds.
std::size_t indexed(const KVXToolkit::KVXPropertyContainer& container)
{
    std::size_t count = 0;
    const std::unique_ptr<KVXCore::KVXChainedSkipList::Iterator> iterator(
        container.getProperties(KVXCore::KVXString()));
    for (; iterator && iterator->valid(); iterator->next()) {
        ++count;
    }
    return count;
}

TEST(KVXPropertyPtrContainer, StartsEmptyWithTheEmptyIdentifier)
{
    const std::unique_ptr<KVXToolkit::KVXPropertyContainer> container(new KVXPropertyPtrContainer);
    EXPECT_EQ(container->id().chars(), 0u);
    EXPECT_TRUE(listed(*container).empty());
    EXPECT_EQ(indexed(*container), 0u);
}

TEST(KVXPropertyPtrContainer, KeepsTheFirstPropertyOfEachPair)
{
    // These properties live on the stack, so a container that deleted one would corrupt the test.
    // They are declared before the containers and outlive them.
    CountedProperty label(L"", L"Label", L"first");
    CountedProperty otherLabel(L"", L"Label", L"second");
    CountedProperty hiddenLabel(L"hidden", L"Label", L"hidden");
    CountedProperty author(L"", L"Author", L"someone");

    struct Row {
        const char* name;
        std::vector<KVXProperty*> added;
        std::vector<const KVXProperty*> kept;
    };
    const Row rows[] = {
        {"the same pointer twice", {&label, &label}, {&label}},
        {"equal category and name", {&label, &otherLabel}, {&label}},
        {"equal category and name, another pair between", {&label, &author, &otherLabel}, {&label, &author}},
        {"equal names in different categories", {&label, &hiddenLabel}, {&label, &hiddenLabel}},
    };
    for (const Row& row : rows) {
        // Asking for ownership must change nothing, so each row runs with both values of the flag
        // and expects the same result.
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (own ? ", own" : ", not own"));
            const std::unique_ptr<KVXToolkit::KVXPropertyContainer> container(new KVXPropertyPtrContainer);
            for (KVXProperty* property : row.added) {
                container->addProperty(property, own);
            }
            // Addresses are compared. After adding label, author and otherLabel, the listing must
            // be label and author: the third has the pair of the first and is dropped, though it
            // was not added directly after it.
            EXPECT_EQ(listed(*container), row.kept);
            EXPECT_EQ(indexed(*container), row.kept.size());
            for (const KVXProperty* property : row.kept) {
                // With two equal pairs added, the lookup must return the first object, not merely
                // one with the same name.
                EXPECT_EQ(container->findProperty(property->name(), property->category()), property)
                    << objfwtest::describe(*property).c_str();
            }
        }
    }
}

TEST(KVXPropertyPtrContainer, DeletionLeavesEveryAddedPropertyValid)
{
    const int liveBefore = CountedProperty::live;
    // The test owns the properties, so a deletion by the container would lower the count and lead
    // to a second deletion here.
    std::vector<std::unique_ptr<CountedProperty>> properties;
    properties.emplace_back(new CountedProperty(L"", L"Label", L"first"));
    // This one repeats the first pair, so the container does not list it. It must stay valid all
    // the same, since a refused duplicate is not the container's to free.
    properties.emplace_back(new CountedProperty(L"", L"Label", L"second"));
    properties.emplace_back(new CountedProperty(L"hidden", L"_view", L"plan"));

    // As the toolkit would: filled with ownership asked for, freed through the base.
    KVXToolkit::KVXPropertyContainer* container = new KVXPropertyPtrContainer;
    for (const auto& property : properties) {
        container->addProperty(property.get(), true);
    }
    // Deleting through the base pointer relies on the base's virtual destructor to run the derived
    // one.
    delete container;

    EXPECT_EQ(CountedProperty::live, liveBefore + 3);
    const std::vector<std::wstring> texts{L"/Label=first", L"/Label=second", L"hidden/_view=plan"};
    for (std::size_t position = 0; position < texts.size(); ++position) {
        // Reading the texts goes beyond the count: it shows that the contents are intact too, the
        // unlisted duplicate's included.
        EXPECT_EQ(objfwtest::describe(*properties[position]), texts[position]);
    }
}

TEST(KVXPropertyPtrContainer, RefusesANullPropertyAndStaysUnchanged)
{
    CountedProperty label(L"", L"Label", L"first");
    KVXPropertyPtrContainer container;
    // One property is present beforehand, so that unchanged means something other than empty.
    container.addProperty(&label, false);

    bool thrown = false;
    try {
        container.addProperty(nullptr, false);
    } catch (const KVXCore::KVXNullPointerException& exception) {
        thrown = true;
        EXPECT_STREQ(exception.type(), L"KVXNullPointerException");
        EXPECT_STREQ(exception.message(), L"Property was null");
        EXPECT_STREQ(exception.function(), "ObjectFramework::KVXPropertyPtrContainer::addProperty");
        const std::wstring file = objfwtest::stringOf(exception.file());
        const std::wstring source = L"KVXPropertyPtrContainer.cpp";
        // The recorded file name may carry a path that depends on the build, so its ending is
        // compared.
        EXPECT_TRUE(file.ends_with(source)) << file.c_str();
        EXPECT_GT(exception.line(), 0u);
    }
    EXPECT_TRUE(thrown);
    // Both views are checked, because a refusal that came after one of them was updated would
    // leave the null in it.
    EXPECT_EQ(listed(container), std::vector<const KVXProperty*>{&label});
    EXPECT_EQ(indexed(container), 1u);
}

} // namespace
