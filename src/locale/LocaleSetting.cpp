/*
 * Finds the configured locale name in the registry, looking in the machine's settings key and then
 * in the user's, and falls back to the default locale when the value is missing, not REG_SZ, too
 * long or not a plain name.
 */
#include "locale/LocaleSetting.h"

#include "locale/LocaleConstants.h"
#include "locale/LocaleNames.h"
#include "com/Scoped.h"

#include <cwchar>
#include <string_view>

namespace tessel {

namespace {

std::wstring settingsKeyPath()
{
    return std::wstring(locale::kSettingsKeyRoot) + locale::kProductName + locale::kSettingsKeyLeaf;
}

bool openSettings(HKEY root, const std::wstring& path, ScopedHKey& key)
{
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

} // namespace

std::wstring localeSetting()
{
    const std::wstring path = settingsKeyPath();
    ScopedHKey key;
    if (!openSettings(HKEY_LOCAL_MACHINE, path, key) && !openSettings(HKEY_CURRENT_USER, path, key)) {
        return locale::kDefaultLocale;
    }
    wchar_t buffer[locale::kLocaleSettingLength] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof(buffer);
    // The size goes in as 32 bytes, sixteen characters of two bytes each; a longer value makes the
    // query fail and so gives the default locale.
    if (RegQueryValueExW(key.get(), locale::kLocaleValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return locale::kDefaultLocale;
    }
    // A value that fills the buffer has no terminator in it: too long for a plain name.
    const std::wstring_view value(buffer, wcsnlen(buffer, locale::kLocaleSettingLength));
    if (!isPlainLocaleName(value)) {
        return locale::kDefaultLocale;
    }
    return std::wstring(value);
}

} // namespace tessel
