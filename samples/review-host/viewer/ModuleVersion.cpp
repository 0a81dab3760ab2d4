// The version in a loaded DLL's version resource.
#include "viewer/ModuleVersion.h"

#include <windows.h>

#include <vector>

namespace demo {

// Finds the file behind an already loaded module, reads that file's version resource and formats
// three of its four version numbers. It does not load the module, and any step that fails gives an
// empty string.
std::wstring loadedModuleVersion(const wchar_t* name)
{
    const HMODULE module = GetModuleHandleW(name);
    wchar_t path[MAX_PATH];
    if (!module || GetModuleFileNameW(module, path, MAX_PATH) == 0) {
        return {};
    }
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || length < sizeof(*info)) {
        return {};
    }
    // Each DWORD packs two numbers: 0x00020005 and 0x00010003 give 2.5.1, and the final 3 is left
    // out.
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS));
}

} // namespace demo
