#include "locale/LibraryPaths.h"

#include "locale/LocaleNames.h"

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

// A file name that fills the buffer was cut short by the system: its folder is not known.
std::wstring moduleFolder(HMODULE module)
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, fileName, MAX_PATH);
    if (length >= MAX_PATH) {
        return {};
    }
    return folderOf(std::wstring_view(fileName, length));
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
