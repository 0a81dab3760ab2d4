// Functions that OxCommon.dll exports for test programs, to set what its
// service handler answers. No program links OxCommon.dll at load time: find the
// functions once COM has loaded the library (create one of its objects first).
#pragma once

#include "oxcommon/OxCommonClasses.h"
#include "hostcom/ProcAddress.h"

#include <windows.h>

#include <optional>

namespace oxcommon {

// The name that service 29 answers; null makes it answer nothing. FALSE when the copy fails.
using SetUserNameFunction = BOOL (*)(const wchar_t* name);
inline constexpr char setUserNameExport[] = "OxCommonSetUserName";

// The library handle that service 7 answers; null makes it fail.
using SetLocaleLibraryFunction = void (*)(HMODULE library);
inline constexpr char setLocaleLibraryExport[] = "OxCommonSetLocaleLibrary";

// Called each time service 7 is asked, before it answers, on the thread that asks; null calls
// nothing. A test holds the answer back with it, to make a moment of its own last.
using LocaleAskedHook = void (*)(void* context);
using SetLocaleAskedHookFunction = void (*)(LocaleAskedHook hook, void* context);
inline constexpr char setLocaleAskedHookExport[] = "OxCommonSetLocaleAskedHook";

// The number of OxCommon objects and class factories alive, plus server locks.
using LiveObjectsFunction = LONG (*)();
inline constexpr char liveObjectsExport[] = "OxCommonLiveObjects";

struct Hooks {
    SetUserNameFunction setUserName;
    SetLocaleLibraryFunction setLocaleLibrary;
    SetLocaleAskedHookFunction setLocaleAskedHook;
    LiveObjectsFunction liveObjects;
};

// The exported functions of the OxCommon.dll loaded in this process, if it is loaded.
inline std::optional<Hooks> findHooks()
{
    const HMODULE library = GetModuleHandleW(fileName);
    if (!library) {
        return std::nullopt;
    }
    const Hooks hooks{
        hostcom::procAddress<SetUserNameFunction>(library, setUserNameExport),
        hostcom::procAddress<SetLocaleLibraryFunction>(library, setLocaleLibraryExport),
        hostcom::procAddress<SetLocaleAskedHookFunction>(library, setLocaleAskedHookExport),
        hostcom::procAddress<LiveObjectsFunction>(library, liveObjectsExport),
    };
    if (!hooks.setUserName || !hooks.setLocaleLibrary || !hooks.setLocaleAskedHook || !hooks.liveObjects) {
        return std::nullopt;
    }
    return hooks;
}

} // namespace oxcommon
