// A folder of one test's own, laid out like the module's installation: the module in its folder
// and copies of the built locale resource libraries in whichever locale folders the test wants.
#pragma once

#include "com/Scoped.h"

#include <windows.h>

#include <filesystem>
#include <string>

namespace tessel::test {

class LocaleLayout {
public:
    // A new, empty folder under the temporary folder; the module's folder "module" lies in it.
    LocaleLayout();
    // Frees the module and removes the folder with everything in it; libraries that the test
    // loaded from it must be freed first.
    ~LocaleLayout();
    LocaleLayout(const LocaleLayout&) = delete;
    LocaleLayout& operator=(const LocaleLayout&) = delete;

    // The module's folder, ending in a backslash.
    std::wstring moduleFolder() const;
    // The module, a small library without strings, copied into the module's folder and loaded.
    HMODULE module();

    // Copies the library built for `builtLocale` into the folder `folder` of the module's folder
    // (a relative path, which may leave the module's folder) and gives its path.
    std::wstring addLibrary(const std::wstring& folder, const wchar_t* builtLocale = L"en-US");
    // Where the library of `folder` lies, whether it was added or not.
    std::wstring libraryPath(const std::wstring& folder) const;

private:
    std::filesystem::path root_;
    ScopedHModule module_;
};

// The library built for a locale, in the program's folder.
std::wstring builtLibraryPath(const wchar_t* locale);

// The full file name that the system reports for a loaded module.
std::wstring loadedFileName(HMODULE module);

// Whether a library with this full file name is loaded in the process.
bool isLoaded(const std::wstring& fileName);

} // namespace tessel::test
