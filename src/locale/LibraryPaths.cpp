#include "locale/LibraryPaths.h"

#include "locale/LocaleNames.h"
#include "com/ModulePath.h"

#include <optional>

#include <string_view>

namespace tessel {

namespace {

// Everything up to and including the last backslash of a file name.
std::wstring folderOf(std::wstring_view fileName)
{
    const auto slash = fileName.find_last_of(L'\\');
    if (slash == std::wstring_view::npos) {
        return {};
    }
    return std::wstring(fileName.substr(0, slash + 1));
}

} // namespace

// A file name cut short by the system has no folder that is known (moduleFileName).
std::wstring moduleFolder(HMODULE module)
{
    const std::optional<std::wstring> fileName = moduleFileName(module);
    return fileName ? folderOf(std::wstring_view(*fileName)) : std::wstring();
}

std::wstring moduleFolderName(HMODULE module)
{
    if (!module) {
        return userLocaleName();
    }
    std::wstring folder = moduleFolder(module);
    if (!folder.empty()) {
        folder.pop_back();
    }
    const auto slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? folder : folder.substr(slash + 1);
}

} // namespace tessel
