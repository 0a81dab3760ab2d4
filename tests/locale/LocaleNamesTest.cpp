// Locale names: which names may become a locale folder, and the user's locale as the system
// abbreviates it.
#include "LocaleLayout.h"

#include "locale/LibraryPaths.h"
#include "locale/LocaleNames.h"
#include "locale/LocaleResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tessel::test {
namespace {

TEST(PlainLocaleName, IsOneToFifteenLettersDigitsDashesAndUnderscores)
{
    const struct {
        const wchar_t* name;
        bool plain;
    } rows[] = {
        {L"en-US", true},
        {L"zh_Hans_CN", true},
        {L"x", true},
        {L"abcdefghijklmn5", true},
        {L"abcdefghijklmnop", false},
        {L"", false},
        {L"..", false},
        {L".", false},
        {L"..\\x", false},
        {L"a/b", false},
        {L"a\\b", false},
        {L"c:x", false},
        {L"de DE", false},
        {L"d\u00e9-CH", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(isPlainLocaleName(row.name), row.plain) << "name " << testing::PrintToString(row.name);
    }
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Each run of these tests has its user locale chosen through LC_ALL, which Wine follows. The
// names are the system's abbreviations of the locale id reduced to its primary language: en-GB
// (0x0809) and en-US both give 0x0009, de-AT (0x0C07) gives 0x0007, zh-TW (0x0404) gives 0x0004,
// while zh-CN (0x0804) is queried whole.
struct UserLocaleRow {
    const char* lcAll;
    const wchar_t* name;
};
// clang-format off
constexpr UserLocaleRow kUserLocaleRows[] = {
    {"en_GB.UTF-8", L"ENU-USA"},
    {"de_DE.UTF-8", L"DEU-DEU"},
    {"de_AT.UTF-8", L"DEU-DEU"},
    {"zh_TW.UTF-8", L"CHS-CHN"},
    {"zh_CN.UTF-8", L"CHS-CHN"},
};
// clang-format on

const UserLocaleRow* userLocaleRow()
{
    for (const UserLocaleRow& row : kUserLocaleRows) {
        if (environment("LC_ALL") == row.lcAll) {
            return &row;
        }
    }
    return nullptr;
}

TEST(UserLocaleName, JoinsTheAbbreviatedLanguageAndCountryOfTheReducedLocale)
{
    const UserLocaleRow* row = userLocaleRow();
    if (!row) {
        GTEST_SKIP() << "runs only with a user locale of its table chosen through LC_ALL";
    }
    EXPECT_EQ(userLocaleName(), row->name) << "LC_ALL=" << row->lcAll;
}

TEST(UserLocaleName, NamesTheFolderOfANullModuleAndOfANullLocale)
{
    const UserLocaleRow* row = userLocaleRow();
    if (!row) {
        GTEST_SKIP() << "runs only with a user locale of its table chosen through LC_ALL";
    }
    LocaleLayout layout;
    EXPECT_EQ(moduleFolderName(nullptr), row->name) << "LC_ALL=" << row->lcAll;
    EXPECT_EQ(localeResourcePath(layout.module(), nullptr),
              layout.moduleFolder() + row->name + L"\\QuiltworkViewerRes.dll")
        << "LC_ALL=" << row->lcAll;
}

} // namespace
} // namespace tessel::test
