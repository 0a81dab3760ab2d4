#include "locale/LocaleNames.h"

#include "locale/LocaleConstants.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <optional>

namespace tessel {

namespace {

// The user's default locale id as its names are queried, if the system supports it.
std::optional<LCID> queriedUserLocale()
{
    const LCID id = GetUserDefaultLCID();
    if (!IsValidLocale(id, LCID_SUPPORTED)) {
        return std::nullopt;
    }
    return id == locale::kUnreducedLocale ? id : id & locale::kPrimaryLanguageMask;
}

bool queryLocaleInfo(LCID id, LCTYPE item, wchar_t (&text)[locale::kLocaleNameLength])
{
    return GetLocaleInfoW(id, item, text, locale::kLocaleNameLength) != 0;
}

bool isPlainLocaleCharacter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
}

} // namespace

std::wstring userLocaleName()
{
    const std::optional<LCID> id = queriedUserLocale();
    wchar_t language[locale::kLocaleNameLength] = {};
    wchar_t country[locale::kLocaleNameLength] = {};
    if (!id || !queryLocaleInfo(*id, LOCALE_SABBREVLANGNAME, language) ||
        !queryLocaleInfo(*id, LOCALE_SABBREVCTRYNAME, country)) {
        return locale::kDefaultLocale;
    }
    // The run time's _snwprintf, not swprintf: the format's "%s" takes wide text only there.
    // One character is kept back so that a joined name that does not fit stays terminated.
    wchar_t name[locale::kLocaleNameLength] = {};
    _snwprintf(name, locale::kLocaleNameLength - 1, locale::kLocaleNameFormat, language, country);
    return name;
}

bool isPlainLocaleName(std::wstring_view name)
{
    return !name.empty() && name.size() < locale::kLocaleSettingLength &&
           std::ranges::all_of(name, isPlainLocaleCharacter);
}

} // namespace tessel
