// The node text and the property listing of a markup.
#include "MetaDataFixture.h"

#include "metadata/MarkupRecord.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

using samplehost::ObservableKind;

// Checks the two array answers of the metadata object: the property listing, a flat array with
// five texts to a property, and the node text, an array of one element. Each test binds a host
// instance, fills it through putters, record writes or the host's own store, and only then asks
// for the array. The listings come back through list, which folds every five texts into one
// Listed, and the defaulted equality lets whole listings be compared, order included. What a
// selector covers depends on both name and category, so the tests compare the two together.
struct Listed {
    std::wstring name, value, category, type, units;
    bool operator==(const Listed&) const = default;
};

class MetaDataListing : public MetaDataFixture {
protected:
    // The listing of one selector, or nothing when it fails.
    HRESULT list(INT selector, std::vector<Listed>& listed)
    {
        // Cleared before the call, so a failed listing leaves an empty vector and not the entries
        // of an earlier one; a caller that ignores the result relies on this.
        listed.clear();
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = metaData->get_Properties(selector, &result);
        if (FAILED(hr)) {
            // A failed call must leave the caller's VARIANT as VariantInit set it, with nothing to
            // free.
            EXPECT_EQ(VT_EMPTY, result.vt);
            return hr;
        }
        EXPECT_EQ(VT_SAFEARRAY, result.vt);
        ScopedSafeArray array(result.parray);
        EXPECT_EQ(1u, SafeArrayGetDim(array.get()));
        LONG lower = -1;
        LONG upper = -1;
        SafeArrayGetLBound(array.get(), 1, &lower);
        SafeArrayGetUBound(array.get(), 1, &upper);
        EXPECT_EQ(0, lower);
        // The upper bound is inclusive, so the count is upper + 1: two properties give bounds 0 to
        // 9, and 10 % 5 is 0.
        EXPECT_EQ(0, (upper + 1) % 5);
        BSTR* texts = nullptr;
        SafeArrayAccessData(array.get(), reinterpret_cast<void**>(&texts));
        // With an upper bound of 9 the groups start at 0 and 5. Testing index + 4 keeps the last
        // read of a group inside the array, and an upper bound of -1 runs no round at all.
        for (LONG index = 0; index + 4 <= upper; index += 5) {
            listed.push_back({text(texts[index]), text(texts[index + 1]), text(texts[index + 2]),
                              text(texts[index + 3]), text(texts[index + 4])});
        }
        // The access lock has to be released before the array goes, since a locked SAFEARRAY
        // cannot be destroyed.
        SafeArrayUnaccessData(array.get());
        return hr;
    }

    // Joins name and category so that equal names in different categories stay apart: a hidden
    // _Version becomes "_Version/hidden", a plain one "_Version/".
    static std::vector<std::wstring> names(const std::vector<Listed>& listed)
    {
        std::vector<std::wstring> result;
        for (const Listed& entry : listed) {
            result.push_back(entry.name + L"/" + entry.category);
        }
        return result;
    }
};

// Each field of the schema that a host puts is stored under its own name, category and type and
// reads back through its getter, and the listing of the record holds it exactly when the schema
// lists it.
TEST_F(MetaDataListing, EachPutFieldOfTheSchemaIsStoredAndListedAsItsRowSays)
{
    for (const record::Field& field : record::kFields) {
        if (!field.property || !field.get || !field.put) {
            continue;
        }
        const record::Property& property = *field.property;
        // Called through copies: GCC 12's undefined-behaviour checks of a call through a member
        // function pointer of an array element read it uninitialized.
        const record::TextGetter get = field.get;
        const record::TextPutter put = field.put;
        SCOPED_TRACE(std::string(property.name, property.name + std::wcslen(property.name)));
        bind(ObservableKind::LegacyInstance);
        // The property's name is part of the value, so a putter that wrote to another field's
        // property would show in the comparison.
        const std::wstring value = std::wstring(L"value of ") + property.name;
        ASSERT_EQ(S_OK, (metaData.Get()->*put)(ScopedBstr(value.c_str()).get()));
        EXPECT_EQ(value, read(get));

        const std::wstring category = property.category == record::Category::Hidden ? L"hidden" : L"";
        const std::wstring type = property.type == record::ValueType::TimeInstant ? L"timeInstant" : L"string";
        std::vector<Listed> all;
        ASSERT_EQ(S_OK, list(0, all));
        // Matched by name and category and not by position, because a put that touches the record
        // also stores a Modified stamp, which is listed as well.
        const auto stored = std::find_if(all.begin(), all.end(), [&](const Listed& entry) {
            return entry.name == property.name && entry.category == category;
        });
        // Has to stop the test here, as the next lines dereference the iterator.
        ASSERT_NE(all.end(), stored) << "not stored in its category";
        EXPECT_EQ(value, stored->value);
        EXPECT_EQ(type, stored->type);

        std::vector<Listed> recordOnly;
        // The result is left unchecked because selector 1 fails when the record part is empty. The
        // vector is then empty too, inRecord is false, and that is the right answer for a field
        // the schema does not list.
        list(1, recordOnly);
        const bool inRecord = std::any_of(recordOnly.begin(), recordOnly.end(), [&](const Listed& entry) {
            return entry.name == property.name && entry.category == category;
        });
        EXPECT_EQ(field.listed, inRecord);
    }
}

TEST_F(MetaDataListing, SelectorsSplitRecordAndOtherProperties)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::ContentElement);
    // The record as a creation writes it, then properties of the host's own.
    for (const record::Property* property :
         {&record::kHistory, &record::kModified, &record::kCreated, &record::kAuthor, &record::kLabel, &record::kStatus,
          &record::kName, &record::kView, &record::kVersion, &record::kMarkupType, &record::kDisplayType,
          &record::kParentId, &record::kInstanceId}) {
        // Each property gets its own name as value, which is why the Created entry below is
        // expected to read "Created". The order of these writes is also the order expected in the
        // listings.
        ASSERT_EQ(S_OK, record().writeRecord(*property, ScopedBstr(property->name).get(), RecordWrite::Store));
    }
    // Three cases for the split: a schema name in a foreign category is no record property, an
    // unknown name in the category Markup is one, and _Version without the hidden category is not.
    store(instance, L"Status", L"elsewhere", L"Layer");
    store(instance, L"Anything", L"kept", L"Markup");
    store(instance, L"_Version", L"plain", L"");

    std::vector<Listed> all;
    ASSERT_EQ(S_OK, list(0, all));
    std::vector<Listed> recordOnly;
    ASSERT_EQ(S_OK, list(1, recordOnly));
    std::vector<Listed> others;
    ASSERT_EQ(S_OK, list(2, others));

    const std::vector<std::wstring> expectedRecord{L"History/",        L"Modified/",      L"Created/", L"Author/",
                                                   L"Label/",          L"Status/",        L"Name/",    L"_view/hidden",
                                                   L"_Version/hidden", L"Anything/Markup"};
    const std::vector<std::wstring> expectedOthers{L"_MarkupType/hidden", L"_DisplayType/hidden", L"ParentId/",
                                                   L"InstanceId/",        L"Status/Layer",        L"_Version/"};
    EXPECT_EQ(expectedRecord, names(recordOnly));
    EXPECT_EQ(expectedOthers, names(others));
    // The two selections must neither overlap nor lose anything: 10 and 6 entries against 13
    // record writes and 3 stores.
    EXPECT_EQ(expectedRecord.size() + expectedOthers.size(), all.size());
    EXPECT_EQ((Listed{L"Created", L"Created", L"", L"timeInstant", L""}), recordOnly[2]);
    EXPECT_EQ((Listed{L"Anything", L"kept", L"Markup", L"string", L""}), recordOnly.back());
    // Only 1 and 2 select a part; any other number tried here gives the full listing in the same
    // order.
    for (INT selector : {0, 3, -1}) {
        std::vector<Listed> listed;
        ASSERT_EQ(S_OK, list(selector, listed));
        EXPECT_EQ(all, listed) << "selector " << selector;
    }
}

TEST_F(MetaDataListing, AnEmptySelectionOrContainerFails)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::LegacyInstance);
    std::vector<Listed> listed;
    EXPECT_EQ(E_FAIL, list(0, listed));
    store(instance, L"Color", L"red", L"Style");
    // Color in the category Style belongs to the other properties, so selector 1 finds nothing and
    // fails although the container is no longer empty.
    EXPECT_EQ(E_FAIL, list(1, listed));
    EXPECT_EQ(S_OK, list(2, listed));
    EXPECT_EQ(E_POINTER, metaData->get_Properties(1, nullptr));
    Microsoft::WRL::ComPtr<IMetaData3> unbound = newMetaData();
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(E_FAIL, unbound->get_Properties(0, &result));
}

TEST_F(MetaDataListing, NodeIsTheInstanceNumber)
{
    struct Row {
        const wchar_t* identifier;
        ObservableKind kind;
        HRESULT result;
        const wchar_t* node;
    };
    // The node is what follows the prefix, and it may be empty: a bare prefix and an identifier
    // without the prefix both succeed. An empty identifier fails, and so does a content element
    // even with a well-formed one.
    const Row rows[] = {
        {TESSEL_INSTANCE_ID_PREFIX L"5", ObservableKind::LegacyInstance, S_OK, L"5"},
        {TESSEL_INSTANCE_ID_PREFIX L"", ObservableKind::LegacyInstance, S_OK, L""},
        {L"short", ObservableKind::LegacyStoredInstance, S_OK, L""},
        {L"", ObservableKind::LegacyInstance, E_FAIL, nullptr},
        {TESSEL_INSTANCE_ID_PREFIX L"5", ObservableKind::ContentElement, E_FAIL, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.identifier, row.identifier + wcslen(row.identifier)));
        bind(row.kind, row.identifier);
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(row.result, metaData->get_nodes(&result));
        if (row.result != S_OK) {
            EXPECT_EQ(VT_EMPTY, result.vt);
            continue;
        }
        // Unlike the property listing, which arrives as VT_SAFEARRAY, the nodes come typed as an
        // array of BSTR.
        ASSERT_EQ(VT_ARRAY | VT_BSTR, result.vt);
        ScopedSafeArray array(result.parray);
        LONG lower = -1;
        LONG upper = -1;
        SafeArrayGetLBound(array.get(), 1, &lower);
        SafeArrayGetUBound(array.get(), 1, &upper);
        EXPECT_EQ(0, lower);
        // Both bounds at 0 mean exactly one element.
        EXPECT_EQ(0, upper);
        LONG index = 0;
        ScopedBstr node;
        // SafeArrayGetElement hands out a copy of the string, so node is freed independently of
        // the array.
        ASSERT_EQ(S_OK, SafeArrayGetElement(array.get(), &index, node.receive()));
        EXPECT_EQ(row.node, text(node.get()));
    }
    EXPECT_EQ(E_POINTER, metaData->get_nodes(nullptr));
}

} // namespace
} // namespace tessel::test
