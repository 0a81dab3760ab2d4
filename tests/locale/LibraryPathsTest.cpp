// Folders of loaded modules and the paths of locale resource libraries.
#include "LocaleLayout.h"

#include "locale/LibraryPaths.h"
#include "locale/LocaleResources.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

TEST(ModuleFolder, IsTheLoadedFileNameUpToItsLastBackslash)
{
    LocaleLayout layout;
    // Both sides end in a backslash; the folder name below comes without one.
    EXPECT_EQ(moduleFolder(layout.module()), layout.moduleFolder());
    EXPECT_EQ(moduleFolderName(layout.module()), L"module");
}

TEST(ModuleFolder, IsEmptyForAHandleThatNamesNoModule)
{
    // A module handle is the address of a loaded image; 0x10 is none.
    const auto noModule = reinterpret_cast<HMODULE>(0x10);
    EXPECT_EQ(moduleFolder(noModule), L"");
    EXPECT_EQ(moduleFolderName(noModule), L"");
}

TEST(ModuleFolderName, IsTheLastFolderOfTheLibrary)
{
    // Only the last folder counts, so shared\de-DE gives de-DE, and its case is kept. An empty
    // folder puts the library directly beside the module, whose own folder is called module.
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
    } rows[] = {
        {L"ja-JP", L"ja-JP"},
        {L"EN-US", L"EN-US"},
        {L"shared\\de-DE", L"de-DE"},
        {L"", L"module"},
    };
    for (const auto& row : rows) {
        LocaleLayout layout;
        // Declared after the layout, so it is freed before the layout deletes the file; Windows
        // does not delete the file of a loaded library.
        const ScopedHModule library(LoadLibraryW(layout.addLibrary(row.folder).c_str()));
        ASSERT_NE(library.get(), nullptr) << "folder " << testing::PrintToString(row.folder);
        EXPECT_EQ(moduleFolderName(library.get()), row.name) << "folder " << testing::PrintToString(row.folder);
    }
}

TEST(LocaleResourcePath, PutsTheLocaleFolderBetweenTheModuleFolderAndTheLibraryName)
{
    LocaleLayout layout;
    // No library is added to the layout, as the path is only composed. The parts are joined
    // without tidying: the module folder already ends in a backslash, so an empty locale leaves
    // two in a row before the library name.
    const struct {
        const wchar_t* locale;
        std::wstring path;
    } rows[] = {
        {L"ja-JP", layout.moduleFolder() + L"ja-JP\\QuiltworkViewerRes.dll"},
        {L"en-US", layout.moduleFolder() + L"en-US\\QuiltworkViewerRes.dll"},
        {L"", layout.moduleFolder() + L"\\QuiltworkViewerRes.dll"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(localeResourcePath(layout.module(), row.locale), row.path)
            << "locale " << testing::PrintToString(row.locale);
    }
}

} // namespace
} // namespace tessel::test
