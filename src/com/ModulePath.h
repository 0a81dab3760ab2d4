// The full file name of a loaded module, as the one rule for every path the module takes from
// the loader: a name the system cuts short at MAX_PATH characters is not known, so that nothing
// is looked for beside a folder that is not the module's own.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tessel {

// None when the system reports no name or one of MAX_PATH characters or more.
inline std::optional<std::wstring> moduleFileName(HMODULE module)
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(module, fileName, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::wstring(fileName, length);
}

} // namespace tessel
