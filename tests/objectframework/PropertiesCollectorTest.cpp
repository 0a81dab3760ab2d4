// The collector: copies in acceptance order, duplicates kept, the first of each
// (category, name) found.
#include "objectframework/ObservableUtility.h"

#include "TestProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Collector = ObjectFramework::ObservableUtility::PropertiesCollector;
using objfwtest::CountedProperty;

namespace {

// Category comes first here, in the order of the property's constructor.
struct Accepted {
    const wchar_t* category;
    const wchar_t* name;
    const wchar_t* value;
};

// Name comes first here, in the order of findProperty, so the two string columns are swapped
// compared with Accepted.
struct Lookup {
    const wchar_t* name;
    const wchar_t* category;
    int position; // in properties; -1 for not found
};

TEST(PropertiesCollector, KeepsEveryCopyInOrderAndFindsTheFirst)
{
    struct Row {
        const char* name;
        std::vector<Accepted> accepted;
        std::vector<Lookup> lookups;
    };
    // In the duplicate row the collector holds three copies, with Label at 0 and 2, and the lookup
    // must give 0. In the prefix row, hid and hidden share a name and must be told apart by the
    // whole category.
    const Row rows[] = {
        {"nothing accepted", {}, {{L"Label", L"", -1}}},
        {"a duplicate pair",
         {{L"", L"Label", L"first"}, {L"", L"Author", L"someone"}, {L"", L"Label", L"second"}},
         {{L"Label", L"", 0}, {L"Author", L"", 1}}},
        {"equal names in different categories",
         {{L"", L"Label", L"plain"}, {L"hidden", L"Label", L"hidden"}},
         {{L"Label", L"", 0}, {L"Label", L"hidden", 1}}},
        {"the right name in another category",
         {{L"", L"Label", L"plain"}},
         {{L"Label", L"hidden", -1}, {L"Label", L"other", -1}, {L"Status", L"", -1}}},
        {"a category that prefixes another",
         {{L"hid", L"_view", L"short"}, {L"hidden", L"_view", L"long"}},
         {{L"_view", L"hidden", 1}, {L"_view", L"hid", 0}, {L"_view", L"", -1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Collector collector;
        std::vector<std::wstring> expected;
        // Each original is gone before the collector is read: it reads its own copies.
        for (const Accepted& accepted : row.accepted) {
            CountedProperty property(accepted.category, accepted.name, accepted.value);
            collector.acceptProperty(&property);
            // The expected text is taken while the original still exists; the property ends with
            // this turn of the loop.
            expected.push_back(objfwtest::describe(property));
        }
        EXPECT_EQ(objfwtest::describe(collector.properties), expected);
        for (const Lookup& lookup : row.lookups) {
            const KVXToolkit::KVXProperty* found = collector.findProperty(lookup.name, lookup.category);
            // The address is taken after the last acceptance, because a growing vector moves its
            // elements. Negative positions are sorted out first, so they do not reach the index
            // operator.
            const KVXToolkit::KVXProperty* wanted =
                lookup.position < 0 ? nullptr : &collector.properties[lookup.position];
            // The lookup must return the stored element itself, so equal text in another copy
            // would not pass.
            EXPECT_EQ(found, wanted) << "lookup of " << lookup.category << "/" << lookup.name;
        }
    }
}

} // namespace
