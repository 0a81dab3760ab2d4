// The configured locale: the "Locale" value of the viewer's settings, and the library that
// loading with no locale given picks by it. Each test owns the settings keys of the build's
// Wine prefix while it runs.
#include "LocaleLayout.h"
#include "LocaleSettingsKeys.h"

#include "locale/LocaleResources.h"
#include "locale/LocaleSetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessel::test {
namespace {

// The locale names of these rows name no folder beside the test programs, so that a module
// loaded there by a test that runs meanwhile still finds only its "en-US" library.
struct SettingRow {
    // Added to the failure messages, since one test runs through many rows.
    const char* what;
    // Runs on hives whose settings keys have just been removed, so a row states everything it
    // needs, and a row that does nothing stands for an untouched system.
    std::function<void(LocaleSettingsKeys&)> configure;
    // Relative to the module's folder. The copies come from the same built library, so the path of
    // the loaded file, not its strings, tells which one was picked.
    std::vector<std::wstring> folders;
    // What localeSetting() gives by itself. It differs from loadedFolder where the configured name
    // is well formed but has no library: "fr-FR" stays the setting while the file comes from
    // "en-US".
    std::wstring setting;
    std::wstring loadedFolder;
};

// The size counts the characters alone: sixteen of them make 32 bytes, with no zero after them in
// the registry.
void storeWithoutTerminator(LocaleSettingsKeys& keys, const std::wstring& text)
{
    keys.setLocaleData(HKEY_LOCAL_MACHINE, REG_SZ, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

// One character more than a plain locale name may have; the fifteen-character row in settingRows()
// is the longest that is still taken.
const std::wstring kSixteen = L"abcdefghijklmnop";

std::vector<SettingRow> settingRows()
{
    return {
        {"no key and no value", [](LocaleSettingsKeys&) {}, {L"en-US", L"fr-FR"}, L"en-US", L"en-US"},
        {"the machine's value",
         [](LocaleSettingsKeys& keys) { keys.setLocale(HKEY_LOCAL_MACHINE, L"fr-FR"); },
         {L"en-US", L"fr-FR"},
         L"fr-FR",
         L"fr-FR"},
        {"the machine's value over the user's",
         [](LocaleSettingsKeys& keys) {
             // The two hives name different locales and both folders exist, so the loaded path
             // shows which hive won.
             keys.setLocale(HKEY_LOCAL_MACHINE, L"fr-CA");
             keys.setLocale(HKEY_CURRENT_USER, L"fr-FR");
         },
         {L"en-US", L"fr-FR", L"fr-CA"},
         L"fr-CA",
         L"fr-CA"},
        {"the machine's key without a value hides the user's value",
         [](LocaleSettingsKeys& keys) {
             // Makes the key without the value. The expected "en-US" shows that the presence of
             // the machine's key, not of its value, decides which hive is read.
             keys.createKey(HKEY_LOCAL_MACHINE);
             keys.setLocale(HKEY_CURRENT_USER, L"fr-FR");
         },
         {L"en-US", L"fr-FR"},
         L"en-US",
         L"en-US"},
        {"only the user's key",
         [](LocaleSettingsKeys& keys) { keys.setLocale(HKEY_CURRENT_USER, L"fr-FR"); },
         {L"en-US", L"fr-FR"},
         L"fr-FR",
         L"fr-FR"},
        {"a locale without its folder: the default one, no message",
         [](LocaleSettingsKeys& keys) { keys.setLocale(HKEY_LOCAL_MACHINE, L"fr-FR"); },
         {L"en-US"},
         L"fr-FR",
         L"en-US"},
        {"fifteen characters",
         [](LocaleSettingsKeys& keys) { keys.setLocale(HKEY_LOCAL_MACHINE, L"abcdefghijklmno"); },
         {L"en-US", L"abcdefghijklmno"},
         L"abcdefghijklmno",
         L"abcdefghijklmno"},
    };
}

// Values that are unreadable: each would lead to a library planted where it points.
std::vector<SettingRow> unreadableRows()
{
    // The inner lambda copies the text, because it is kept in the row and called long after this
    // helper has returned.
    const auto value = [](std::wstring text) {
        return [text](LocaleSettingsKeys& keys) { keys.setLocale(HKEY_LOCAL_MACHINE, text); };
    };
    // Besides "en-US", a row puts a library at the very place its value would lead to. If such a
    // value were accepted, loading would succeed from there and the path comparison would fail,
    // instead of the default hiding the mistake.
    return {
        {"a parent folder", value(L"..\\x"), {L"en-US", L"..\\x"}, L"en-US", L"en-US"},
        {"a forward slash", value(L"a/b"), {L"en-US", L"a\\b"}, L"en-US", L"en-US"},
        {"the module's own folder", value(L"."), {L"en-US", L""}, L"en-US", L"en-US"},
        {"the folder above", value(L".."), {L"en-US", L".."}, L"en-US", L"en-US"},
        {"a space", value(L"fr FR"), {L"en-US", L"fr FR"}, L"en-US", L"en-US"},
        {"empty", value(L""), {L"en-US", L""}, L"en-US", L"en-US"},
        {"sixteen characters", value(kSixteen), {L"en-US", kSixteen}, L"en-US", L"en-US"},
        {"sixteen characters filling the buffer without a terminator",
         [](LocaleSettingsKeys& keys) { storeWithoutTerminator(keys, kSixteen); },
         {L"en-US", kSixteen},
         L"en-US",
         L"en-US"},
        {"not of string type",
         [](LocaleSettingsKeys& keys) {
             // An array rather than a pointer, so that sizeof gives the stored size with the
             // terminator: 6 characters, 12 bytes. The data equals what setLocale() would write,
             // which leaves the type as the one difference.
             const wchar_t text[] = L"fr-FR";
             keys.setLocaleData(HKEY_LOCAL_MACHINE, REG_EXPAND_SZ, text, sizeof(text));
         },
         {L"en-US", L"fr-FR"},
         L"en-US",
         L"en-US"},
    };
}

// Gives each row its own keys and folder. The declaration order matters: at the end of a pass the
// library is freed first, then the layout removes its folder, then the registry is put back. A
// library still loaded would keep its file from being deleted.
void checkRows(const std::vector<SettingRow>& rows)
{
    for (const SettingRow& row : rows) {
        LocaleSettingsKeys keys;
        LocaleLayout layout;
        for (const std::wstring& folder : row.folders) {
            layout.addLibrary(folder);
        }
        row.configure(keys);
        EXPECT_EQ(localeSetting(), row.setting) << row.what;
        // A null locale makes the loader go by the setting just checked.
        const ScopedHModule library(loadLocaleResources(nullptr, layout.module()));
        // A failed assertion leaves this function, so the rows after it are not run; the
        // expectations around it let the loop go on.
        ASSERT_NE(library.get(), nullptr) << row.what;
        EXPECT_EQ(loadedFileName(library.get()), layout.libraryPath(row.loadedFolder)) << row.what;
    }
}

TEST(LocaleSetting, IsTheMachinesValueElseTheUsersElseTheDefault)
{
    checkRows(settingRows());
}

TEST(LocaleSetting, TakesAnUnreadableValueForTheDefault)
{
    checkRows(unreadableRows());
}

} // namespace
} // namespace tessel::test
