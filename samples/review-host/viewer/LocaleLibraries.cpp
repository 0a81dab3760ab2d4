// The locales Tessel can show its texts in, from the folders beside the registered DLL.
#include "viewer/LocaleLibraries.h"

#include "DemoConstants.h"
#include "console/Text.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>

namespace demo {

namespace {

// Finds the locale folders by asking COM's registration where the DLL is. tesselFolder goes from
// the ProgID to the class id, then to the InprocServer32 path, and cuts that down to its folder.
// availableLocales lists the subfolders there that contain this library. A lookup that fails on
// the way gives an empty result, not an error.
constexpr wchar_t kLocaleLibrary[] = L"QuiltworkViewerRes.dll";

// Owns a search handle, which needs FindClose and not CloseHandle. A failed search is
// INVALID_HANDLE_VALUE, not null, and is left alone.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE) {
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// The folder of the registered Tessel.dll, with its final backslash; empty when it is not registered.
std::wstring tesselFolder()
{
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(kFactoryProgId, &clsid))) {
        return {};
    }
    wchar_t id[64];
    if (StringFromGUID2(clsid, id, static_cast<int>(std::size(id))) == 0) {
        return {};
    }
    const std::wstring key = L"CLSID\\" + std::wstring(id) + L"\\InprocServer32";
    wchar_t path[MAX_PATH] = {};
    // RegGetValueW counts in bytes, hence sizeof and not the number of characters. A path that
    // does not fit makes the call fail, and the folder is then empty.
    DWORD size = sizeof path;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) != ERROR_SUCCESS) {
        return {};
    }
    const std::wstring file(path);
    const std::size_t slash = file.find_last_of(L'\\');
    // The + 1 keeps the backslash: in C:\Apps\Tessel.dll the last one is at 7, so the first 8
    // characters, C:\Apps\, are returned.
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash + 1);
}

} // namespace

std::vector<std::wstring> availableLocales()
{
    std::vector<std::wstring> locales;
    const std::wstring folder = tesselFolder();
    if (folder.empty()) {
        return locales;
    }
    WIN32_FIND_DATAW found;
    const FindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
    if (search.get() == INVALID_HANDLE_VALUE) {
        return locales;
    }
    // FindFirstFileW has already filled in the first entry, so the body must run before
    // FindNextFileW overwrites it.
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L".." &&
            GetFileAttributesW((folder + name + L"\\" + kLocaleLibrary).c_str()) != INVALID_FILE_ATTRIBUTES) {
            locales.push_back(name);
        }
    } while (FindNextFileW(search.get(), &found));
    std::sort(locales.begin(), locales.end());
    return locales;
}

bool hasLocale(const std::vector<std::wstring>& locales, const std::wstring& locale)
{
    return std::any_of(locales.begin(), locales.end(),
                       [&locale](const std::wstring& available) { return sameWord(available, locale); });
}

} // namespace demo
