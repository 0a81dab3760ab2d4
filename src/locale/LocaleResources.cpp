#include "locale/LocaleResources.h"

#include "locale/LibraryPaths.h"
#include "locale/LocaleConstants.h"
#include "locale/LocaleNames.h"
#include "locale/LocaleSetting.h"
#include "com/TextConversion.h"

#include <string_view>

namespace tessel {

namespace {

void warnNoLibrary(std::wstring_view subject)
{
    const std::wstring text = std::wstring(locale::kMessageText) + std::wstring(subject);
    MessageBoxW(nullptr, text.c_str(), locale::kMessageTitle, MB_ICONWARNING | MB_OK);
}

} // namespace

std::wstring localeResourcePath(HMODULE module, const wchar_t* localeName)
{
    const std::wstring name = localeName ? std::wstring(localeName) : userLocaleName();
    return moduleFolder(module) + name + locale::kPathSeparator + locale::kResourceLibraryName;
}

// A module whose folder is not known loads no locale library: a path without the folder would
// be searched for from the current folder.
HMODULE loadLocaleResources(const wchar_t* localeName, HMODULE module)
{
    if (moduleFolder(module).empty()) {
        return nullptr;
    }
    const std::wstring chosen = localeName ? std::wstring(localeName) : localeSetting();
    if (const HMODULE library = LoadLibraryW(localeResourcePath(module, chosen.c_str()).c_str())) {
        return library;
    }
    const std::wstring fallback = localeResourcePath(module, locale::kDefaultLocale);
    if (const HMODULE library = LoadLibraryW(fallback.c_str())) {
        return library;
    }
    warnNoLibrary(fallback);
    return nullptr;
}

} // namespace tessel
