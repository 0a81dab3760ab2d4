/*
 * Clears the viewer's settings key in both hives for a test and puts the earlier state back
 * afterwards. The constructor records, for each hive, either the first key of the path that was
 * missing or the stored "Locale" value, and then deletes the settings key. The setters create the
 * key on demand, parents included. The destructor goes through the records and either deletes from
 * the first missing key downwards or recreates the key with its old value. The registry is shared
 * by the whole prefix, so two of these objects must not be alive at once.
 */
#include "LocaleSettingsKeys.h"

#include "locale/LocaleConstants.h"
#include "com/Scoped.h"

#include <stdexcept>

namespace tessel::test {

namespace {

// The keys of the settings path from the top: the company, the product, the settings.
std::vector<std::wstring> settingsKeyPaths()
{
    // The root constant ends in its separator, as the product name is appended to it directly; the
    // company's own key is the path without that last character.
    std::wstring company = locale::kSettingsKeyRoot;
    company.pop_back();
    const std::wstring product = std::wstring(locale::kSettingsKeyRoot) + locale::kProductName;
    return {company, product, product + locale::kSettingsKeyLeaf};
}

// The deepest of the three paths, the one that holds the "Locale" value.
std::wstring settingsKeyPath()
{
    return settingsKeyPaths().back();
}

bool keyExists(HKEY hive, const std::wstring& path)
{
    ScopedHKey key;
    return RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

void check(LSTATUS status, const char* what)
{
    if (status != ERROR_SUCCESS) {
        throw std::runtime_error(what);
    }
}

// Opens the key if it exists and otherwise creates it with its missing parents, so callers need no
// earlier createKey().
void openSettings(HKEY hive, ScopedHKey& key)
{
    check(RegCreateKeyExW(hive, settingsKeyPath().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, key.receive(), nullptr),
          "the settings key cannot be created");
}

// Removes the key with its subkeys and values. A key that is not there counts as removed, which
// lets the constructor run on a hive without settings.
void removeTree(HKEY hive, const std::wstring& path)
{
    const LSTATUS status = RegDeleteTreeW(hive, path.c_str());
    if (status != ERROR_FILE_NOT_FOUND) {
        check(status, "a settings key cannot be removed");
    }
}

} // namespace

LocaleSettingsKeys::LocaleSettingsKeys()
{
    for (const HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        // The state must be read before the removal, which would otherwise leave nothing to
        // remember.
        saved_.push_back(remember(hive));
        removeTree(hive, settingsKeyPath());
    }
}

LocaleSettingsKeys::~LocaleSettingsKeys()
{
    for (const HiveState& state : saved_) {
        // An exception leaving a destructor would end the program; caught per hive, a failure in
        // one does not keep the other from being restored.
        try {
            restore(state);
        } catch (const std::exception&) {
            // A key that cannot be put back leaves the prefix as the test left it; the next
            // test starts by removing the settings keys anyway.
        }
    }
}

void LocaleSettingsKeys::createKey(HKEY hive)
{
    ScopedHKey key;
    openSettings(hive, key);
}

void LocaleSettingsKeys::setLocale(HKEY hive, const std::wstring& value)
{
    // One more than the length, for the terminator: "fr-FR" is stored as 6 characters, 12 bytes.
    setLocaleData(hive, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void LocaleSettingsKeys::setLocaleData(HKEY hive, DWORD type, const void* data, DWORD size)
{
    ScopedHKey key;
    openSettings(hive, key);
    check(RegSetValueExW(key.get(), locale::kLocaleValueName, 0, type, static_cast<const BYTE*>(data), size),
          "the Locale value cannot be written");
}

LocaleSettingsKeys::HiveState LocaleSettingsKeys::remember(HKEY hive)
{
    // The paths are tried from the top. If the company's key exists but the product's does not,
    // the product's path is recorded, and restore() later removes it with the settings key below
    // it while the company's key stays.
    HiveState state{hive, std::nullopt, std::nullopt};
    for (const std::wstring& path : settingsKeyPaths()) {
        if (!keyExists(hive, path)) {
            state.firstMissingKey = path;
            return state;
        }
    }
    ScopedHKey key;
    check(RegOpenKeyExW(hive, settingsKeyPath().c_str(), 0, KEY_READ, key.receive()),
          "the settings key cannot be read");
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Asked without a buffer, the call gives the type and the size in bytes; the second call fills
    // a buffer of that size. If the first one fails, the state records that there was no value.
    if (RegQueryValueExW(key.get(), locale::kLocaleValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        StoredValue value{type, std::vector<BYTE>(size)};
        check(RegQueryValueExW(key.get(), locale::kLocaleValueName, nullptr, &type, value.data.data(), &size),
              "the Locale value cannot be read");
        state.locale = std::move(value);
    }
    return state;
}

void LocaleSettingsKeys::restore(const HiveState& state)
{
    if (state.firstMissingKey) {
        // Deletes from the topmost key that was missing, since creating the settings key also
        // created its parents.
        removeTree(state.hive, *state.firstMissingKey);
        return;
    }
    ScopedHKey key;
    openSettings(state.hive, key);
    if (state.locale) {
        check(RegSetValueExW(key.get(), locale::kLocaleValueName, 0, state.locale->type, state.locale->data.data(),
                             static_cast<DWORD>(state.locale->data.size())),
              "the Locale value cannot be put back");
    } else {
        // The result is not checked: the value is usually absent here already, and that is the
        // wanted state.
        RegDeleteValueW(key.get(), locale::kLocaleValueName);
    }
}

} // namespace tessel::test
