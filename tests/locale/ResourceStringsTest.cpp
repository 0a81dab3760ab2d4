// Strings by id from the built locale resource libraries.
#include "LocaleLayout.h"

#include "locale/ResourceStrings.h"
#include "locale/StringIds.h"
#include "com/TesselModule.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel::test {
namespace {

// The names passed to builtLibraryPath() for the libraries under test.
constexpr const wchar_t* kBuiltLocales[] = {L"en-US", L"de-DE", L"ja-JP"};

// The system's own reading of the string table, for comparison.
std::wstring systemString(HMODULE module, UINT id)
{
    // With a buffer size of 0, LoadStringW copies nothing and stores a pointer to the text inside
    // the module. That text need not end in a zero, so the returned length bounds the copy; a
    // length of 0 means there is no such string.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0);
    return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

// Holds null when the library cannot be loaded.
ScopedHModule loadBuilt(const wchar_t* locale)
{
    return ScopedHModule(LoadLibraryW(builtLibraryPath(locale).c_str()));
}

// Goes through the module's own list of ids, so an id added there without a string in one of the
// libraries fails here with its locale and number.
TEST(LocaleLibraries, CarryEveryStringTheModuleLooksUp)
{
    for (const wchar_t* locale : kBuiltLocales) {
        const ScopedHModule library = loadBuilt(locale);
        ASSERT_NE(library.get(), nullptr) << testing::PrintToString(locale);
        for (const UINT id : strings::kLocaleStringIds) {
            EXPECT_FALSE(loadResourceString(library.get(), id).empty())
                << testing::PrintToString(locale) << " string " << id;
        }
    }
}

// Compares with the English text of the same id, which catches a string left untranslated.
TEST(LocaleLibraries, AreTranslated)
{
    const ScopedHModule english = loadBuilt(L"en-US");
    for (const wchar_t* locale : {L"de-DE", L"ja-JP"}) {
        const ScopedHModule library = loadBuilt(locale);
        for (const UINT id : {strings::kDoneStatusName, strings::kStatusLinePrefix, strings::kDefaultTypeName}) {
            EXPECT_NE(loadResourceString(library.get(), id), loadResourceString(english.get(), id))
                << testing::PrintToString(locale) << " string " << id;
        }
    }
}

// String tables are stored in blocks of 16, and an id falls in block id / 16 + 1 at entry id % 16.
// Id 938 is entry 10 of block 59, which covers 928 to 943; 8391 is entry 7 of block 525; 65535 is
// entry 15 of block 4096. The rows cover filled entries, empty entries in blocks that exist, and
// blocks that do not.
TEST(LoadResourceString, ReadsTheEntryOfItsIdInItsBlock)
{
    const struct {
        const char* what;
        UINT id;
        bool present;
    } rows[] = {
        {"other status name, in the block of 928 to 943", strings::kOtherStatusName, true},
        {"status line prefix, ending in a space", strings::kStatusLinePrefix, true},
        {"first type name, entry 3 of its block", strings::kStampTypeName, true},
        {"default type name", strings::kDefaultTypeName, true},
        {"last type name, entry 9 of its block", strings::kPolygonCloudTypeName, true},
        {"no entry between two status strings", 938, false},
        {"no entry before the first of its block", 928, false},
        {"no entry between two highlighter strings", 8391, false},
        {"a block that the library lacks", 100, false},
        {"the last id of all", 65535, false},
    };
    for (const wchar_t* locale : kBuiltLocales) {
        const ScopedHModule library = loadBuilt(locale);
        ASSERT_NE(library.get(), nullptr) << testing::PrintToString(locale);
        for (const auto& row : rows) {
            const std::wstring text = loadResourceString(library.get(), row.id);
            // Presence is checked apart from the text, because two empty strings would also
            // compare equal below.
            EXPECT_EQ(!text.empty(), row.present) << testing::PrintToString(locale) << ": " << row.what;
            // The system's reading serves as the reference, so exact text, such as the trailing
            // space of the status line prefix, is compared without being repeated here.
            EXPECT_EQ(text, systemString(library.get(), row.id)) << testing::PrintToString(locale) << ": " << row.what;
        }
    }
}

// The expected texts are written as escapes, so they do not depend on the encoding in which the
// source is read.
TEST(LoadResourceString, KeepsTheCharactersOfTheLibrary)
{
    const ScopedHModule japanese = loadBuilt(L"ja-JP");
    EXPECT_EQ(loadResourceString(japanese.get(), strings::kDoneStatusName), L"\u5b8c\u4e86");
    const ScopedHModule german = loadBuilt(L"de-DE");
    EXPECT_EQ(loadResourceString(german.get(), strings::kForReviewStatusName), L"Zur Pr\u00fcfung");
}

// The module's resource instance as one test sets it; the module's own handle afterwards.
class ResourceInstance {
public:
    // Sets a handle shared by the whole process without owning it: the library must stay loaded
    // for as long as this object lives.
    explicit ResourceInstance(HMODULE library) { theModule().setResourceHandle(library); }
    ~ResourceInstance() { theModule().setResourceHandle(theModule().moduleHandle()); }
    ResourceInstance(const ResourceInstance&) = delete;
    ResourceInstance& operator=(const ResourceInstance&) = delete;
};

// Covers the overload without a module, which reads from the handle that ResourceInstance sets.
TEST(LoadResourceString, LooksInTheResourceInstance)
{
    LocaleLayout layout;
    const ScopedHModule japanese = loadBuilt(L"ja-JP");
    {
        // The inner scope puts the module's own handle back before the second instance is set.
        // Both instances are declared after the libraries they name, so the shared handle is reset
        // before those are freed.
        const ResourceInstance instance(japanese.get());
        EXPECT_EQ(loadResourceString(strings::kOtherStatusName),
                  systemString(japanese.get(), strings::kOtherStatusName));
        EXPECT_EQ(loadResourceString(strings::kDefaultTypeName),
                  systemString(japanese.get(), strings::kDefaultTypeName));
    }
    // A module without a string table, as the module itself is, gives nothing.
    const ResourceInstance instance(layout.module());
    // The same ids gave text from the Japanese library above, so the empty results come from the
    // module and not from the ids.
    EXPECT_EQ(loadResourceString(strings::kOtherStatusName), L"");
    EXPECT_EQ(loadResourceString(strings::kDefaultTypeName), L"");
}

} // namespace
} // namespace tessel::test
