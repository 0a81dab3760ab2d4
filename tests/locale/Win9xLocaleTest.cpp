// Locale resources on the Windows 9x family. Wine reports that family to this program because
// its settings for the program (AppDefaults) say "win98"; the test set-up writes them.
#include "LocaleLayout.h"
#include "LocaleSettingsKeys.h"
#include "MessageBoxWatcher.h"

#include "locale/LocaleConstants.h"
#include "locale/LocaleResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tessel::test {
namespace {

class Win9xLocale : public testing::Test {
protected:
    void SetUp() override
    {
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        ASSERT_TRUE(GetVersionExA(&version));
        ASSERT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS))
            << "the program runs as a Windows 98 program";
    }
};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The system's abbreviated language names of the user locales these tests run under.
const wchar_t* userLanguageFolder()
{
    const struct {
        const char* lcAll;
        const wchar_t* folder;
    } rows[] = {
        {"en_US.UTF-8", L"ENU"},
        {"de_AT.UTF-8", L"DEU"},
    };
    for (const auto& row : rows) {
        if (environment("LC_ALL") == row.lcAll) {
            return row.folder;
        }
    }
    return nullptr;
}

TEST_F(Win9xLocale, NamesTheFolderAfterTheUsersLanguageAloneAndReadsNoSetting)
{
    const wchar_t* folder = userLanguageFolder();
    ASSERT_NE(folder, nullptr) << "runs with a user locale of its table chosen through LC_ALL";
    LocaleSettingsKeys keys;
    keys.setLocale(HKEY_LOCAL_MACHINE, L"fr-FR");
    LocaleLayout layout;
    for (const wchar_t* present : {L"en-US", L"fr-FR", folder}) {
        layout.addLibrary(present);
    }
    const ScopedHModule library(loadLocaleResources(nullptr, layout.module()));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(loadedFileName(library.get()), layout.libraryPath(folder));
}

TEST_F(Win9xLocale, FallsBackToTheDefaultLibrary)
{
    LocaleLayout layout;
    layout.addLibrary(L"en-US");
    for (const wchar_t* locale : {L"ja-JP", static_cast<const wchar_t*>(nullptr)}) {
        const ScopedHModule library(loadLocaleResources(locale, layout.module()));
        ASSERT_NE(library.get(), nullptr) << testing::PrintToString(locale);
        EXPECT_EQ(loadedFileName(library.get()), layout.libraryPath(L"en-US")) << testing::PrintToString(locale);
    }
}

// The narrow functions take the ANSI code page, but the locale is given to them in UTF-8: a
// locale with a letter outside ASCII names the folder that its UTF-8 bytes spell in that page.
TEST_F(Win9xLocale, GivesTheLocaleInUtf8ToTheNarrowLoader)
{
    ASSERT_NE(GetACP(), static_cast<UINT>(CP_UTF8)) << "the ANSI code page is not UTF-8";
    const std::wstring locale = L"d\u00e9-CH";
    char utf8[16] = {};
    const int utf8Length = WideCharToMultiByte(CP_UTF8, 0, locale.c_str(), -1, utf8, sizeof(utf8), nullptr, nullptr);
    ASSERT_GT(utf8Length, 0);
    wchar_t spelled[16] = {};
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, utf8, -1, spelled, ARRAYSIZE(spelled)), 0);
    ASSERT_NE(std::wstring(spelled), locale);

    LocaleLayout layout;
    for (const std::wstring& present : {std::wstring(L"en-US"), locale, std::wstring(spelled)}) {
        layout.addLibrary(present);
    }
    const ScopedHModule library(loadLocaleResources(locale.c_str(), layout.module()));
    ASSERT_NE(library.get(), nullptr);
    EXPECT_EQ(loadedFileName(library.get()), layout.libraryPath(spelled));
}

// Reaches the message box: runs only under Xvfb, on its own.
TEST_F(Win9xLocale, WarnsNamingOnlyTheLibraryFile)
{
    LocaleLayout layout;
    HMODULE library = nullptr;
    const SeenMessageBox seen =
        watchMessageBox(locale::kMessageTitle, [&] { library = loadLocaleResources(L"ja-JP", layout.module()); });
    const ScopedHModule owned(library);
    EXPECT_EQ(library, nullptr);
    ASSERT_TRUE(seen.found) << "a box titled " << testing::PrintToString(locale::kMessageTitle);
    EXPECT_EQ(seen.text, std::wstring(locale::kMessageText) + locale::kResourceLibraryName);
}

} // namespace
} // namespace tessel::test
