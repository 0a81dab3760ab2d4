// The registrar's scripts, run below a scratch key of the current user that each test makes
// and removes again.
#include "registration/Registrar.h"
#include "com/Scoped.h"

#include "RegistrySnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessel {
namespace {

using test::registrySnapshot;

// Runs small registration scripts against a private scratch key under HKEY_CURRENT_USER and
// compares the whole resulting subtree, as text lines, with a list of what should be there. The
// fixture makes the key before a test and deletes it afterwards; run() applies a script to it,
// snapshot() reads it back and expected() turns short relative lines into the same form. Because
// whole subtrees are compared, a leftover or surplus key fails a test just as a missing one does.
constexpr wchar_t kAppId[] = L"{9D4C2F17-E86A-4B03-A7D9-52F1C0B83E6A}";

// The one answer expected for a script that cannot be read, 0x8007000D, whichever rule it breaks.
const HRESULT kInvalidScript = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

// Owns one scratch key per test. A fatal failure in SetUp skips the test body, so run() is not
// reached with an unopened root.
class Registrar : public testing::Test {
protected:
    void SetUp() override
    {
        // Process id and running count together keep the path unique, both between test processes
        // running side by side and between tests of one process, e.g. ...Test-4711-0 and then
        // ...Test-4711-1.
        static unsigned count = 0;
        path_ = L"Software\\TesselRegistrarTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(count++);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, root_.receive(), nullptr));
    }

    void TearDown() override
    {
        // The fixture's own handle is closed first, then the tree is deleted by path with whatever
        // the test left in it.
        root_.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }

    static std::span<const ScriptReplacement> replacements()
    {
        // Static because the returned span only points at the array; a local one would be gone
        // when run() uses it.
        static const ScriptReplacement kReplacements[] = {{L"APPID", kAppId}, {L"NAME", L"Tessel"}};
        return kReplacements;
    }

    HRESULT run(const char* script, ScriptMode mode)
    {
        return runRegistryScript(root_.get(), script, replacements(), mode);
    }

    // Reads by path from HKEY_CURRENT_USER, not through root_, so the lines carry the full path
    // that expected() has to add.
    std::vector<std::wstring> snapshot() const { return registrySnapshot(HKEY_CURRENT_USER, path_); }

    // The snapshot lines of the scratch key as the test names them, relative to it.
    std::vector<std::wstring> expected(std::vector<std::wstring> lines) const
    {
        // The scratch key itself is part of the snapshot, so expected({}) means an existing but
        // empty key.
        lines.push_back(L"key ");
        for (std::wstring& line : lines) {
            // The path goes in after the first space: "key AppID" becomes "key
            // Software\...\AppID". The bare "key " has nothing after its space and gets the path
            // without a trailing backslash.
            const std::size_t space = line.find(L' ');
            line.insert(space + 1, path_ + (line.size() > space + 1 ? L"\\" : L""));
        }
        // The vectors are compared element by element, so the order in which a test lists its
        // lines must not matter.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::wstring path_;
    ScopedHKey root_;
};

// Covers the lenient side of the syntax: a comment, an empty line, blanks around a line and a CRLF
// ending. The last line has no key line for Settings, and of its two double spaces only the one
// inside the text survives, giving "two  words".
constexpr char kScript[] = "; what the AppID script of a module writes, and a value of more words\n"
                           "key AppID\\%APPID%\n"
                           "value AppID\\%APPID% @ %NAME%\n"
                           "\n"
                           "   key AppID\\%NAME%.DLL   \r\n"
                           "value AppID\\%NAME%.DLL AppID %APPID%\n"
                           "value Settings Caption  two  words\n";

TEST_F(Registrar, WritesTheKeysAndValuesWithThePlaceholdersReplaced)
{
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Register));
    EXPECT_EQ(expected({
                  L"key AppID",
                  std::wstring(L"key AppID\\") + kAppId,
                  std::wstring(L"value AppID\\") + kAppId + L" @ Tessel",
                  L"key AppID\\Tessel.DLL",
                  std::wstring(L"value AppID\\Tessel.DLL AppID ") + kAppId,
                  L"key Settings",
                  L"value Settings Caption two  words",
              }),
              snapshot());
}

TEST_F(Registrar, RegisteringTwiceLeavesOneSet)
{
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Register));
    const std::vector<std::wstring> once = snapshot();
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Register));
    EXPECT_EQ(once, snapshot());
}

TEST_F(Registrar, RemovalTakesAwayTheKeysWithTheirSubtreesAndTheValuesButNotTheKeysAbove)
{
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Register));
    // Subkeys the script never names, to show that removing a key takes its whole subtree. The
    // call creates both missing levels.
    ScopedHKey stale;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root_.get(), L"AppID\\Tessel.DLL\\Stale\\Deeper", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, stale.receive(), nullptr));
    stale.reset();
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Unregister));
    // AppID stays as a mere parent of removed keys, and Settings stays because the script only
    // names a value in it.
    EXPECT_EQ(expected({L"key AppID", L"key Settings"}), snapshot());
    EXPECT_EQ(S_OK, run(kScript, ScriptMode::Unregister)) << "what is not there is no failure";
}

TEST_F(Registrar, AFreshKeyLosesWhatItHeldBeforeItsValuesAreWritten)
{
    constexpr char script[] = "fresh Class\n"
                              "value Class @ Name\n"
                              "value Class\\Server @ C:\\Tessel.dll\n";
    ScopedHKey stale;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root_.get(), L"Class\\Stale\\Deeper", 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, stale.receive(), nullptr));
    // Two characters, the digit and its terminating NUL, since the size of a REG_SZ counts the
    // terminator.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(stale.get(), L"Leftover", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"1"),
                                            2 * sizeof(wchar_t)));
    stale.reset();
    ASSERT_EQ(S_OK, run(script, ScriptMode::Register));
    const std::vector<std::wstring> registered = expected({
        L"key Class",
        L"value Class @ Name",
        L"key Class\\Server",
        L"value Class\\Server @ C:\\Tessel.dll",
    });
    EXPECT_EQ(registered, snapshot());
    ASSERT_EQ(S_OK, run(script, ScriptMode::Register));
    EXPECT_EQ(registered, snapshot()) << "registered twice";
    // Removal of a fresh key takes Class as a whole, Server included, so just the scratch key
    // remains.
    ASSERT_EQ(S_OK, run(script, ScriptMode::Unregister));
    EXPECT_EQ(expected({}), snapshot());
}

TEST_F(Registrar, ARemovalWithAScopeTakesAwayOnlyWhatLiesAtOrBelowIt)
{
    ASSERT_EQ(S_OK, run(kScript, ScriptMode::Register));
    const std::vector<std::wstring> registered = snapshot();
    // The scope matches whole key names, without regard to case.
    ASSERT_EQ(S_OK, runRegistryScript(root_.get(), kScript, replacements(), ScriptMode::Unregister, L"appid\\Tessel"));
    EXPECT_EQ(registered, snapshot()) << "AppID\\Tessel.DLL is no key below AppID\\Tessel";
    ASSERT_EQ(S_OK,
              runRegistryScript(root_.get(), kScript, replacements(), ScriptMode::Unregister, L"appid\\tessel.dll"));
    EXPECT_EQ(expected({
                  L"key AppID",
                  std::wstring(L"key AppID\\") + kAppId,
                  std::wstring(L"value AppID\\") + kAppId + L" @ Tessel",
                  L"key Settings",
                  L"value Settings Caption two  words",
              }),
              snapshot());
    // Only the Tessel.DLL key is missing at this point and it lies outside the scope Settings, so
    // its return shows that the scope is ignored here.
    ASSERT_EQ(S_OK, runRegistryScript(root_.get(), kScript, replacements(), ScriptMode::Register, L"Settings"));
    EXPECT_EQ(registered, snapshot()) << "registration writes everything, whatever the scope";
}

TEST_F(Registrar, ReadsUtf8Text)
{
    // Starts with a UTF-8 byte order mark, which must not become part of the first word. The
    // literal is split before the final e because that letter would otherwise be read as another
    // digit of the escape \x9F.
    ASSERT_EQ(S_OK, run("\xEF\xBB\xBFvalue Greeting @ Gr\xC3\xBC\xC3\x9F"
                        "e\n",
                        ScriptMode::Register));
    EXPECT_EQ(expected({L"key Greeting", L"value Greeting @ Gr\u00FC\u00DFe"}), snapshot());
}

// One broken rule per entry: missing or surplus words, empty path parts, an unknown verb, an
// unknown or unclosed placeholder, and a byte C3 without its UTF-8 continuation byte. "key
// Fine\nkey" has a good first line, so it passes only if the whole script is checked before the
// first write.
const char* const kInvalidScripts[] = {
    "key",
    "key A B",
    "fresh A B",
    "fresh",
    "value A",
    "key A\\\\B",
    "key \\A",
    "key A\\",
    "erase A",
    "key %NOPE%",
    "key A%APPID",
    "key Fine\nkey",
    "value Fine @ \xC3\x28",
};

TEST_F(Registrar, RefusesAnInvalidScriptWithoutWritingAnything)
{
    for (const char* script : kInvalidScripts) {
        for (const ScriptMode mode : {ScriptMode::Register, ScriptMode::Unregister}) {
            EXPECT_EQ(kInvalidScript, run(script, mode)) << testing::PrintToString(script);
            EXPECT_EQ(expected({}), snapshot()) << testing::PrintToString(script);
        }
    }
}

} // namespace
} // namespace tessel
