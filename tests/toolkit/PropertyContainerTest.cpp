// The toolkit's property container: replacement in place, what it owns and
// frees, the index and list open to derived classes, and its sub-containers.
#include "CountedProperty.h"
#include "PointerContainer.h"
#include "PropertyWalk.h"

#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "contracts/kvx/KVXXmlSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kvxtest::CountedProperty;
using kvxtest::describe;
using kvxtest::PointerContainer;
using kvxtest::walk;
using KVXToolkit::KVXContentElement;
using KVXToolkit::KVXPropertyContainer;
using Texts = std::vector<std::wstring>;

// Opens the protected identification and serialization to the test.
class OpenElement : public KVXContentElement {
public:
    using KVXContentElement::KVXContentElement;

    void rename(const wchar_t* id) { identify(id); }
    void serialize(KVXCore::KVXXmlSerializer& serializer, unsigned flags) { _serializeXML(serializer, flags); }
};

class PropertyContainer : public ::testing::Test {
protected:
    void SetUp() override { CountedProperty::live = 0; }
    void TearDown() override { EXPECT_EQ(0, CountedProperty::live) << "properties leaked"; }
};

TEST_F(PropertyContainer, ReplacesAnOwnedPropertyInPlaceAndFreesIt)
{
    auto* container = new KVXContentElement(L"element");
    container->addProperty(new CountedProperty(L"Author", L"ann"), true);
    container->addProperty(new CountedProperty(L"Label", L"first"), true);
    container->addProperty(new CountedProperty(L"_view", L"top", L"hidden"), true);
    container->addProperty(new CountedProperty(L"Author", L"bob"), true);

    EXPECT_EQ(3, CountedProperty::live) << "the replaced Author is freed at once";
    EXPECT_EQ((Texts{L"/Author=bob", L"/Label=first", L"hidden/_view=top"}),
              describe(walk(container->getPropertiesInOrder(L""))))
        << "the new Author takes the old one's place in the list";
    EXPECT_EQ((Texts{L"/Author=bob", L"/Label=first", L"hidden/_view=top"}),
              describe(walk(container->enumerateProperties(false))));
    ASSERT_NE(nullptr, container->findProperty(L"Author", L""));
    EXPECT_TRUE(container->findProperty(L"Author", L"")->value() == L"bob");
    EXPECT_EQ(nullptr, container->findProperty(L"_view", L"")) << "the category is part of the key";

    delete container;
    EXPECT_EQ(0, CountedProperty::live) << "the container frees what it owns";
}

TEST_F(PropertyContainer, FreesOnlyWhatItOwns)
{
    CountedProperty kept(L"Status", L"<None>");
    auto* container = new KVXContentElement(L"element");
    container->addProperty(&kept, false);
    container->addProperty(new CountedProperty(L"Status", L"Done"), true);
    EXPECT_EQ(2, CountedProperty::live) << "a replaced property that the container does not own stays alive";
    EXPECT_TRUE(kept.value() == L"<None>");

    KVXToolkit::KVXProperty* made = container->addProperty(L"Name", L"cloud", L"", L"string", L"");
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(made, container->findProperty(L"Name", L""));
    delete container;
    EXPECT_EQ(1, CountedProperty::live);
}

TEST_F(PropertyContainer, IndexWalksByCategoryAndName)
{
    auto* container = new KVXContentElement(L"element");
    for (const auto& [name, category] : {std::pair{L"Modified", L""},
                                         {L"_view", L"hidden"},
                                         {L"Author", L""},
                                         {L"_Version", L"hidden"},
                                         {L"Zoom", L"a"}}) {
        container->addProperty(new CountedProperty(name, L"v", category), true);
    }
    struct Row {
        const wchar_t* category;
        Texts expected;
    };
    const Row rows[] = {
        {L"", {L"/Author=v", L"/Modified=v", L"a/Zoom=v", L"hidden/_Version=v", L"hidden/_view=v"}},
        {L"hidden", {L"hidden/_Version=v", L"hidden/_view=v"}},
        {L"a", {L"a/Zoom=v"}},
        {L"none", {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, describe(walk(container->getProperties(row.category))))
            << "category " << testing::PrintToString(std::wstring(row.category));
    }
    EXPECT_EQ((Texts{L"hidden/_view=v", L"hidden/_Version=v"}),
              describe(walk(container->getPropertiesInOrder(L"hidden"))));
    delete container;
}

TEST_F(PropertyContainer, RefusesANullProperty)
{
    KVXContentElement container(L"element");
    try {
        container.addProperty(nullptr, true);
        FAIL() << "no exception";
    } catch (const KVXCore::KVXNullPointerException& error) {
        EXPECT_STREQ(L"KVXNullPointerException", error.type());
        EXPECT_STREQ("KVXToolkit::KVXPropertyContainer::addProperty", error.function());
        EXPECT_NE(0u, error.line());
    }
    EXPECT_TRUE(walk(container.getPropertiesInOrder(L"")).empty());
}

TEST_F(PropertyContainer, DerivedPointerContainerKeepsTheFirstAndOwnsNothing)
{
    CountedProperty first(L"Label", L"first");
    CountedProperty second(L"Label", L"second");
    CountedProperty hidden(L"Label", L"hidden", L"hidden");

    auto* container = new PointerContainer;
    for (CountedProperty* property : {&first, &second, &hidden, &first}) {
        container->addProperty(property, true);
    }
    EXPECT_EQ((Texts{L"/Label=first", L"hidden/Label=hidden"}), describe(walk(container->getProperties(L""))));
    EXPECT_EQ((Texts{L"/Label=first", L"hidden/Label=hidden"}), describe(walk(container->getPropertiesInOrder(L""))));
    EXPECT_EQ(&first, container->findProperty(L"Label", L""));

    delete container;
    EXPECT_EQ(3, CountedProperty::live) << "the base destructor freed a property it does not own";
    EXPECT_TRUE(first.value() == L"first");
    EXPECT_TRUE(second.value() == L"second");
}

TEST_F(PropertyContainer, RemovesAPropertyAndHandsItBack)
{
    KVXContentElement container(L"element");
    auto* removed = new CountedProperty(L"Label", L"x");
    container.addProperty(removed, true);
    container.addProperty(new CountedProperty(L"Name", L"y"), true);

    EXPECT_TRUE(container.removeProperty(removed, false));
    EXPECT_FALSE(container.removeProperty(removed, false)) << "already out";
    EXPECT_EQ(nullptr, container.findProperty(L"Label", L""));
    EXPECT_EQ((Texts{L"/Name=y"}), describe(walk(container.getPropertiesInOrder(L""))));
    EXPECT_EQ(2, CountedProperty::live) << "a removed property that is not destroyed passes to the caller";
    delete removed;
}

TEST_F(PropertyContainer, OwnsAndRefersToContainersAndCopiesTheirProperties)
{
    KVXContentElement referenced(L"referenced");
    referenced.addProperty(new CountedProperty(L"Units", L"mm"), true);
    auto* owned = new KVXContentElement(L"owned");
    owned->addProperty(new CountedProperty(L"Label", L"inner"), true);

    auto* container = new KVXContentElement(L"outer");
    container->addProperty(new CountedProperty(L"Label", L"outer"), true);
    container->addPropertyContainer(owned);
    container->referencePropertyContainer(referenced);

    std::vector<KVXPropertyContainer*> all;
    container->getAllPropertyContainers(all);
    EXPECT_EQ((std::vector<KVXPropertyContainer*>{owned, &referenced}), all);
    EXPECT_EQ((Texts{L"/Label=outer", L"/Label=inner", L"/Units=mm"}),
              describe(walk(container->enumerateProperties(true))));

    KVXContentElement copy(L"copy");
    copy.addProperty(new CountedProperty(L"Label", L"mine"), true);
    copy.copyProperties(*container, false, true);
    EXPECT_EQ((Texts{L"/Label=mine", L"/Units=mm"}), describe(walk(copy.getPropertiesInOrder(L""))))
        << "without replace a present (category, name) is kept";
    copy.copyProperties(*container, true, false);
    EXPECT_EQ((Texts{L"/Label=outer", L"/Units=mm"}), describe(walk(copy.getPropertiesInOrder(L""))));

    delete container;
    EXPECT_EQ(1, CountedProperty::live) << "the owned container went with its owner, the referenced one stayed";
    EXPECT_TRUE(referenced.findProperty(L"Units", L"") != nullptr);
}

TEST_F(PropertyContainer, WritesItselfAsXml)
{
    OpenElement outer(L"outer");
    outer.addProperty(L"Label", L"a<b & \"c\"", L"", L"string", L"");
    auto* inner = new OpenElement(L"inner");
    inner->addProperty(L"_view", L"top", L"hidden", L"string", L"mm");
    outer.addPropertyContainer(inner);
    outer.rename(L"renamed");
    EXPECT_TRUE(outer.id() == L"renamed");

    struct Row {
        unsigned flags;
        const wchar_t* xml;
    };
    const Row rows[] = {
        {0, L"<container id=\"renamed\">"
            L"<property name=\"Label\" value=\"a&lt;b &amp; &quot;c&quot;\" category=\"\" type=\"string\" units=\"\"/>"
            L"</container>"},
        {KVXPropertyContainer::serializeContainers,
         L"<container id=\"renamed\">"
         L"<property name=\"Label\" value=\"a&lt;b &amp; &quot;c&quot;\" category=\"\" type=\"string\" units=\"\"/>"
         L"<container id=\"inner\">"
         L"<property name=\"_view\" value=\"top\" category=\"hidden\" type=\"string\" units=\"mm\"/>"
         L"</container></container>"},
    };
    for (const Row& row : rows) {
        KVXCore::KVXXmlSerializer serializer;
        outer.serialize(serializer, row.flags);
        EXPECT_STREQ(row.xml, serializer.text()) << "flags " << row.flags;
    }
}

} // namespace
