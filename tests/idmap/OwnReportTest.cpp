// The report over the module's own metadata objects, which reads each markup in one collection,
// against the report of the same texts through the getters: byte for byte the same, also where
// reads fail and where properties stand under other categories.
#include "HostRig.h"
#include "IdMapTesting.h"

#include "com/Scoped.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;
using samplehost::ObservableKind;
using tessel::ScopedBstr;
using tessel::test::FakeMetaData;
using tessel::test::MarkupProperty;
using tessel::test::newIdMap;

namespace {

using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);

// Ties a property of the fake to the getter that reads it from the module's object, so one loop
// can copy value or failure without a branch per property.
struct Read {
    MarkupProperty property;
    Getter getter;
};

// The instance id is not in this table; copyThroughGetters handles it separately, with its own way
// to fail.
const Read kReads[] = {
    {MarkupProperty::Label, &IMetaData3::get_Label},       {MarkupProperty::Created, &IMetaData3::get_created},
    {MarkupProperty::Modified, &IMetaData3::get_modified}, {MarkupProperty::DisplayType, &IMetaData3::get_displayType},
    {MarkupProperty::Name, &IMetaData3::get_Name},         {MarkupProperty::Version, &IMetaData3::get_version},
    {MarkupProperty::Author, &IMetaData3::get_author},     {MarkupProperty::Status, &IMetaData3::get_Status},
    {MarkupProperty::History, &IMetaData3::get_history},
};

// A metadata object of another maker that answers every getter as the module's object does.
ComPtr<FakeMetaData> copyThroughGetters(IMetaData2* own)
{
    // The getters in the table are members of IMetaData3, while the markups are held as
    // IMetaData2.
    ComPtr<IMetaData3> described;
    EXPECT_EQ(S_OK, own->QueryInterface(IID_PPV_ARGS(&described)));
    auto copy = FakeMetaData::make();
    for (const Read& read : kReads) {
        ScopedBstr value;
        // A failed read is copied as a failure, not as an empty text, so the report over the
        // copies meets the same failing reads as the getters gave.
        if (FAILED((described.Get()->*read.getter)(value.receive()))) {
            copy->fail(read.property);
        } else {
            // The length goes along, so a NUL inside a value would not shorten the copy.
            copy->set(read.property, std::wstring(value.c_str(), value.length()));
        }
    }
    // Only a legacy instance gives its id.
    ScopedBstr instanceId;
    if (FAILED(own->get_instanceId(instanceId.receive()))) {
        copy->failInstanceId();
    } else {
        copy->setInstanceId(instanceId.c_str());
    }
    return copy;
}

class OwnReport : public testing::Test, protected tessel::test::HostRig {
protected:
    OwnReport() : HostRig(tessel::test::TesselLibrary::instance().classes(), {}) {}

    void SetUp() override { ASSERT_EQ(S_OK, open()); }

    void create(const wchar_t* label, const wchar_t* history, const wchar_t* name, const wchar_t* displayType,
                const wchar_t* created, const wchar_t* modified)
    {
        const std::wstring instanceId = TESSEL_INSTANCE_ID_PREFIX L"" + std::to_wstring(markups.size() + 1);
        VARIANT delta;
        VariantInit(&delta);
        ComPtr<IMetaData2> made;
        ASSERT_EQ(S_OK,
                  factory->CreateMetaData(ScopedBstr(instanceId.c_str()).get(), ScopedBstr(L"Ann").get(),
                                          ScopedBstr(label).get(), ScopedBstr(history).get(), ScopedBstr(name).get(),
                                          ScopedBstr(L"Plan").get(), ScopedBstr(L"Cloud").get(),
                                          ScopedBstr(displayType).get(), nullptr, VARIANT_FALSE, &delta, &made));
        ASSERT_EQ(S_OK, made->put_created(ScopedBstr(created).get()));
        ASSERT_EQ(S_OK, made->put_modified(ScopedBstr(modified).get()));
        markups.push_back(made);
    }

    // A markup of a loaded document whose instance holds only the given properties.
    void wrap(ObservableKind kind, const std::wstring& instanceId,
              const std::vector<std::pair<const wchar_t*, const wchar_t*>>& plain,
              const std::vector<std::pair<const wchar_t*, const wchar_t*>>& hidden)
    {
        // The instance lives in the fixture's document; the markup made below is created from it.
        samplehost::SampleInstance& instance = document.add(kind, instanceId);
        for (const auto& [name, value] : plain) {
            instance.properties()->addProperty(new KVXToolkit::KVXProperty(name, value, L"", L"string", L""), true);
        }
        for (const auto& [name, value] : hidden) {
            // Differs from the loop above just in the category, "hidden" instead of the empty one,
            // which decides whether a getter finds the property.
            instance.properties()->addProperty(new KVXToolkit::KVXProperty(name, value, L"hidden", L"string", L""),
                                               true);
        }
        VARIANT handle;
        VariantInit(&handle);
        handle.vt = VT_BYREF;
        // The cast comes before the address turns into a void pointer: whoever turns it back into
        // a TypedInstance has to get the address of that base, which may differ from that of the
        // whole object.
        handle.byref = static_cast<TypedInstance*>(&instance);
        ComPtr<IMetaData2> made;
        ASSERT_EQ(S_OK, factory->CreateMetaDataFromInstance(handle, ScopedBstr(L"Sheet 1").get(), &made));
        markups.push_back(made);
    }

    // The report over the module's objects, and the one over copies read through their getters.
    std::pair<std::wstring, std::wstring> reports()
    {
        const ComPtr<IIdMap3> own = newIdMap();
        const ComPtr<IIdMap3> copied = newIdMap();
        std::vector<ComPtr<FakeMetaData>> copies;
        MarkupId id = 0;
        for (const ComPtr<IMetaData2>& markup : markups) {
            // Ids start at 1 and are the same in both maps, so the two reports differ only if the
            // reading does.
            ++id;
            copies.push_back(copyThroughGetters(markup.Get()));
            EXPECT_EQ(S_OK, own->addDrawObjectMapping(id, tessel::test::FakeDrawObject::make().Get()));
            EXPECT_EQ(S_OK, copied->addDrawObjectMapping(id, tessel::test::FakeDrawObject::make().Get()));
            // A markup without a readable instance id stays mapped, without an index entry.
            EXPECT_EQ(copied->addMetaDataMapping(id, copies.back().Get()), own->addMetaDataMapping(id, markup.Get()));
        }
        ScopedBstr ownText;
        ScopedBstr copiedText;
        EXPECT_EQ(S_OK, own->getMetaDataMapText(ownText.receive()));
        EXPECT_EQ(S_OK, copied->getMetaDataMapText(copiedText.receive()));
        // Built with their lengths, so the comparison covers the whole texts even if they hold a
        // NUL.
        return {std::wstring(ownText.c_str(), ownText.length()), std::wstring(copiedText.c_str(), copiedText.length())};
    }

    void TearDown() override
    {
        markups.clear();
        EXPECT_EQ(Findings(), release());
    }

    std::vector<ComPtr<IMetaData2>> markups;
};

TEST_F(OwnReport, MarkupsMadeByTheFactoryGiveTheGettersText)
{
    // Quotes in the label and blank lines in the history make the report's quoting and line break
    // cleaning part of the comparison.
    create(L"Say \"hi\"", L"first\r\nsecond\r\n\r\nthird", L"N1", L"Freehand", L"2010-01-15T23:30:00.000",
           L"2010-07-15T12:15:30.000");
    create(L"beta", L"", L"", L"Stamp", L"2010-01-15T23:30:00.000", L"2010-01-16T00:00:00.000");
    // Several odd values at once: a label that differs from the one before only in case, a history
    // of nothing but line feeds, a display type that misses "Stamp" by its case, and a modified
    // text that is no time.
    create(L"Beta", L"\n\n\n", L"N3", L"stamp", L"2010-01-15T23:30:00.000", L"not a time");
    create(L"alpha", L"x", L"N4", L"", L"", L"2010-02-01T08:00:00.000");
    create(L"alpha", L"y", L"N5", L"Rectangle Cloud", L"2009-12-31T23:59:59.000", L"2009-12-31T23:59:59.000");
    const auto [own, copied] = reports();
    // Two empty reports would be equal too, so the text is first shown to hold something.
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(copied, own);
}

TEST_F(OwnReport, MissingPropertiesAndOtherCategoriesReadAsTheGettersReadThem)
{
    // Only a history and some of the record; a label in the hidden category and a display type
    // in the plain one, neither of which the getters find.
    for (const ObservableKind kind :
         {ObservableKind::ContentElement, ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance}) {
        const std::wstring number = std::to_wstring(markups.size() + 1);
        wrap(kind, TESSEL_INSTANCE_ID_PREFIX L"" + number,
             {{L"History", L"kept"}, {L"Created", L"2010-03-01T10:00:00.000"}, {L"_DisplayType", L"Stamp"}},
             {{L"Label", L"hidden label"}, {L"_Version", L"1.0"}});
        wrap(kind, TESSEL_INSTANCE_ID_PREFIX L"" + number + L"0",
             {{L"History", L""}, {L"Label", L"plain"}, {L"Name", L""}, {L"Author", L"Bo"}, {L"Status", L"Done"}},
             {{L"_DisplayType", L"Text"}, {L"_Version", L"2.1"}});
    }
    const auto [own, copied] = reports();
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(copied, own);
}

// The direct-write test: a host that writes record properties straight into a markup's instance,
// through the toolkit and not through the module, sees the new values in the next report, of
// every kind of instance, as the getters read them.
TEST_F(OwnReport, PropertiesWrittenStraightIntoTheInstanceShowInTheNextReport)
{
    struct Write {
        const wchar_t* name;
        const wchar_t* category;
        const wchar_t* value;
        // What the markup's line then holds; the type name of a display type is the locale's.
        const wchar_t* shown;
    };
    const Write writes[] = {
        {L"Label", L"", L"relabelled", L"\"relabelled\""},
        {L"Status", L"", L"Approved", L",Approved,"},
        {L"History", L"", L"rewritten\r\nby the host", L"\"rewritten\\by the host\"\n"},
        {L"Author", L"", L"Cy", L",Cy,"},
        {L"Name", L"", L"Renamed", L"\"Renamed\""},
        {L"_DisplayType", L"hidden", L"Stamp", nullptr},
    };
    for (const ObservableKind kind :
         {ObservableKind::ContentElement, ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance}) {
        markups.clear();
        wrap(kind, L"__Markup_Instance_Id__7" + std::to_wstring(static_cast<int>(kind)),
             {{L"History", L"kept"},
              {L"Label", L"first"},
              {L"Name", L"N1"},
              {L"Author", L"Bo"},
              {L"Status", L"Done"},
              {L"Created", L"2010-03-01T10:00:00.000"}},
             {{L"_DisplayType", L"Text"}, {L"_Version", L"2.1"}});
        auto [previous, previousByGetters] = reports();
        ASSERT_EQ(previousByGetters, previous);
        VARIANT handle;
        VariantInit(&handle);
        ASSERT_EQ(S_OK, markups.back()->get__Instance(&handle));
        auto* const instance = static_cast<samplehost::SampleInstance*>(static_cast<TypedInstance*>(handle.byref));
        for (const Write& write : writes) {
            instance->properties()->addProperty(
                new KVXToolkit::KVXProperty(write.name, write.value, write.category, L"string", L""), true);
            const auto [after, afterByGetters] = reports();
            EXPECT_EQ(afterByGetters, after) << static_cast<int>(kind) << " " << write.name;
            EXPECT_NE(previous, after) << static_cast<int>(kind) << " " << write.name;
            if (write.shown) {
                EXPECT_NE(std::wstring::npos, after.find(write.shown))
                    << static_cast<int>(kind) << " " << write.name << ": " << after;
            }
            previous = after;
        }
        // A changed creation stamp shows in its display and moves the markup in the order.
        wrap(kind, L"__Markup_Instance_Id__8" + std::to_wstring(static_cast<int>(kind)),
             {{L"History", L""}, {L"Label", L"later"}, {L"Name", L"N2"}, {L"Created", L"2010-04-01T10:00:00.000"}}, {});
        const auto [ordered, orderedByGetters] = reports();
        EXPECT_LT(ordered.find(L"\"relabelled\""), ordered.find(L"\"later\""));
        instance->properties()->addProperty(
            new KVXToolkit::KVXProperty(L"Created", L"2010-05-01T10:00:00.000", L"", L"string", L""), true);
        const auto [reordered, reorderedByGetters] = reports();
        EXPECT_EQ(reorderedByGetters, reordered);
        EXPECT_GT(reordered.find(L"\"relabelled\""), reordered.find(L"\"later\"")) << reordered;
        EXPECT_NE(ordered, reordered);
    }
}

} // namespace
