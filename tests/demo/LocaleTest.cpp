// --locale has Tessel load the texts of another locale for the run, and leaves
// the viewer's setting as it found it; a locale that Tessel has no texts for
// is named as such, with those it has.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace demotest {
namespace {

constexpr wchar_t kSettingsKey[] = L"SOFTWARE\\Corvanta\\Planwright\\Settings";

// The "Locale" value of the hive's settings key, if there is one.
std::optional<std::wstring> localeSetting(HKEY hive)
{
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(hive, kSettingsKey, L"Locale", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

const char kSession[] = "create door \"Rectangle Cloud\" \"Door\" alice \"D-1\" \"Sheet 1\"\n"
                        "status door Done\n"
                        "history door\n"
                        "report\n";

TEST(DemoLocale, GivesTheTextsOfThatLocaleAndLeavesTheSettingAsItWas)
{
    const std::optional<std::wstring> machineBefore = localeSetting(HKEY_LOCAL_MACHINE);
    const std::optional<std::wstring> userBefore = localeSetting(HKEY_CURRENT_USER);

    const DemoRun run = runDemo({L"--locale", L"de-DE", L"-"}, kSession);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("    | Status ge\xC3\xA4ndert in: Erledigt\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\n    Rechteckwolke,\"Door\""), std::string::npos) << output;
    EXPECT_EQ(localeSetting(HKEY_LOCAL_MACHINE), machineBefore);
    EXPECT_EQ(localeSetting(HKEY_CURRENT_USER), userBefore);
}

TEST(DemoLocale, WarnsOfALocaleWithoutTextsAndNamesThoseThereAre)
{
    const std::optional<std::wstring> userBefore = localeSetting(HKEY_CURRENT_USER);

    const DemoRun run = runDemo({L"--locale", L"fr-FR", L"-"}, kSession);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("tessel-demo: warning: Tessel has no texts for fr-FR (no locale resource library for it); "
                          "it keeps its configured texts. Locales there: de-DE, en-US, ja-JP\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(", texts for fr-FR"), std::string::npos) << output;
    EXPECT_NE(output.find("    | Status changed to: Done\n"), std::string::npos) << output;
    EXPECT_EQ(localeSetting(HKEY_CURRENT_USER), userBefore);
}

} // namespace
} // namespace demotest
