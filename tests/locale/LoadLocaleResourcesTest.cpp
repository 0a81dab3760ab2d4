// Loading the locale resource library of a locale given by name, beside the module.
#include "LocaleLayout.h"

#include "locale/LocaleResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessel::test {
namespace {

TEST(LoadLocaleResources, LoadsTheLibraryOfTheLocaleElseTheDefaultOne)
{
    // Each row gives the folders that receive a library, the locale asked for and the folder whose
    // library must be loaded. In the last row the empty locale finds nothing beside the module, so
    // en-US is taken as it is for a missing ja-JP.
    const struct {
        const char* what;
        std::vector<const wchar_t*> folders;
        const wchar_t* locale;
        const wchar_t* loadedFolder;
    } rows[] = {
        {"its own folder", {L"en-US", L"ja-JP"}, L"ja-JP", L"ja-JP"},
        {"the default locale", {L"en-US", L"ja-JP"}, L"en-US", L"en-US"},
        {"a missing folder: the default one, no message", {L"en-US"}, L"ja-JP", L"en-US"},
        {"an empty locale: the library beside the module", {L"", L"en-US"}, L"", L""},
        {"an empty locale with nothing beside the module", {L"en-US"}, L"", L"en-US"},
    };
    for (const auto& row : rows) {
        LocaleLayout layout;
        for (const wchar_t* folder : row.folders) {
            layout.addLibrary(folder);
        }
        // Freed before the layout, which could not delete the file otherwise.
        const ScopedHModule library(loadLocaleResources(row.locale, layout.module()));
        ASSERT_NE(library.get(), nullptr) << row.what;
        // The copies are all made from the same built library, so only the file name tells which
        // one was loaded.
        EXPECT_EQ(loadedFileName(library.get()), layout.libraryPath(row.loadedFolder)) << row.what;
    }
}

} // namespace
} // namespace tessel::test
