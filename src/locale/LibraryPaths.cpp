#include "locale/LibraryPaths.h"

#include "locale/LocaleNames.h"
#include "com/ModulePath.h"

#include <optional>

#include <string_view>

namespace tessel {

namespace {

// Everything up to and including the last backslash of a file name.
template <class Char>
std::basic_string<Char> folderOf(std::basic_string_view<Char> fileName)
{
    const auto slash = fileName.find_last_of(Char('\\'));
    if (slash == std::basic_string_view<Char>::npos) {
        return {};
    }
    return std::basic_string<Char>(fileName.substr(0, slash + 1));
}

} // namespace

// A file name cut short by the system has no folder that is known (moduleFileName).
std::wstring moduleFolder(HMODULE module)
{
    const std::optional<std::wstring> fileName = moduleFileName(module);
    return fileName ? folderOf(std::wstring_view(*fileName)) : std::wstring();
}

std::string narrowModuleFolder(HMODULE module)
{
    char fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, fileName, MAX_PATH);
    if (length >= MAX_PATH) {
        return {};
    }
    return folderOf(std::string_view(fileName, length));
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
