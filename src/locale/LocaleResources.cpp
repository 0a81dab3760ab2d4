#include "locale/LocaleResources.h"

#include "locale/LibraryPaths.h"
#include "locale/LocaleConstants.h"
#include "locale/LocaleNames.h"
#include "locale/LocalePlatform.h"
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

// A module whose folder is not known loads no locale library: a path without the folder would
// be searched for from the current folder.
HMODULE loadWideLocaleResources(const wchar_t* localeName, HMODULE module)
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

// The Windows 9x family: narrow paths, in which the locale and the file name are UTF-8; with no
// locale given the registry is not read and the folder is named after the user's language alone.
// The warning names only the file.
HMODULE loadNarrowLocaleResources(const wchar_t* localeName, HMODULE module)
{
    const std::string folder = narrowModuleFolder(module);
    if (folder.empty()) {
        return nullptr;
    }
    const std::string fileName = toUtf8(locale::kPathSeparator) + toUtf8(locale::kResourceLibraryName);
    const std::wstring chosen = localeName ? std::wstring(localeName) : userLanguageAbbreviation();
    if (const HMODULE library = LoadLibraryA((folder + toUtf8(chosen) + fileName).c_str())) {
        return library;
    }
    if (const HMODULE library = LoadLibraryA((folder + toUtf8(locale::kDefaultLocale) + fileName).c_str())) {
        return library;
    }
    warnNoLibrary(locale::kResourceLibraryName);
    return nullptr;
}

} // namespace

std::wstring localeResourcePath(HMODULE module, const wchar_t* localeName)
{
    const std::wstring name = localeName ? std::wstring(localeName) : userLocaleName();
    return moduleFolder(module) + name + locale::kPathSeparator + locale::kResourceLibraryName;
}

HMODULE loadLocaleResources(const wchar_t* localeName, HMODULE module)
{
    return isWindows9xFamily() ? loadNarrowLocaleResources(localeName, module)
                               : loadWideLocaleResources(localeName, module);
}

} // namespace tessel
