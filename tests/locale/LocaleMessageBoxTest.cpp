// The warning shown when not even the default locale resource library loads, as a user sees it.
// Runs only under Xvfb.
#include "LocaleLayout.h"
#include "MessageBoxWatcher.h"

#include "locale/LocaleConstants.h"
#include "locale/LocaleResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessel::test {
namespace {

TEST(LocaleMessageBox, WarnsNamingThePathOfTheDefaultLibrary)
{
    LocaleLayout layout;
    layout.addLibrary(L"de-DE");
    HMODULE library = nullptr;
    const SeenMessageBox seen =
        watchMessageBox(locale::kMessageTitle, [&] { library = loadLocaleResources(L"ja-JP", layout.module()); });
    const ScopedHModule owned(library);
    EXPECT_EQ(library, nullptr);
    ASSERT_TRUE(seen.found) << "a box titled " << testing::PrintToString(locale::kMessageTitle);
    EXPECT_EQ(seen.text, std::wstring(locale::kMessageText) + layout.libraryPath(L"en-US"));
    EXPECT_TRUE(seen.warningIcon);
    EXPECT_EQ(seen.buttons, std::vector<int>{IDOK});
    EXPECT_FALSE(seen.owned);
}

} // namespace
} // namespace tessel::test
