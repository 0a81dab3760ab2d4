// Functions that OxCommon.dll exports for test programs, to set what its
// service handler answers. No program links OxCommon.dll at load time: find the
// functions once COM has loaded the library (create one of its objects first).
#pragma once

#include "oxcommon/OxCommonClasses.h"

#include <windows.h>

#include <optional>

namespace oxcommon {

// The name that service 29 answers; null makes it answer nothing. FALSE when the copy fails.
using SetUserNameFunction = BOOL (*)(const wchar_t* name);
inline constexpr char setUserNameExport[] = "OxCommonSetUserName";

// The library handle that service 7 answers; null makes it fail.
using SetLocaleLibraryFunction = void (*)(HMODULE library);
inline constexpr char setLocaleLibraryExport[] = "OxCommonSetLocaleLibrary";

// The number of OxCommon objects and class factories alive, plus server locks.
using LiveObjectsFunction = LONG (*)();
inline constexpr char liveObjectsExport[] = "OxCommonLiveObjects";

struct Hooks {
    SetUserNameFunction setUserName;
    SetLocaleLibraryFunction setLocaleLibrary;
    LiveObjectsFunction liveObjects;
};

template <class Function>
Function exportedFunction(HMODULE library, const char* name)
{
    // void (*)() converts to and from every function pointer type without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// The exported functions of the OxCommon.dll loaded in this process, if it is loaded.
inline std::optional<Hooks> findHooks()
{
    const HMODULE library = GetModuleHandleW(fileName);
    if (!library) {
        return std::nullopt;
    }
    const Hooks hooks{
        exportedFunction<SetUserNameFunction>(library, setUserNameExport),
        exportedFunction<SetLocaleLibraryFunction>(library, setLocaleLibraryExport),
        exportedFunction<LiveObjectsFunction>(library, liveObjectsExport),
    };
    if (!hooks.setUserName || !hooks.setLocaleLibrary || !hooks.liveObjects) {
        return std::nullopt;
    }
    return hooks;
}

} // namespace oxcommon

