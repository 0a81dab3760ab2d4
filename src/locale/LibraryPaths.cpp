#include "locale/LibraryPaths.h"

#include "locale/LocaleNames.h"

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
