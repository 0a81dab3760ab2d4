// The lazy binding of the toolkit's libraries asks the toolkit gate for each library it binds,
// instead of searching for it: the notification before it would load a library hands it the
// gate's. The gate finds it without memory, so that a first call into a library that comes while
// memory runs out binds it all the same. Where the gate holds none, the binding fails as a missing
// library does, without any search. Every path into the toolkit asks the gate first
// (libraries/ToolkitGate.h), so that failure is not reached by the module's own calls. Compiled into Tessel.dll alone: the unit
// tests bind the toolkit at load time.
#include "libraries/ToolkitGate.h"

#include <windows.h>

#include <delayimp.h>

// The linker's name for the start of this module's image.
extern "C" const IMAGE_DOS_HEADER __ImageBase; // NOLINT(bugprone-reserved-identifier)

namespace {

// The place where the binding keeps the handle of the library that a delay-load descriptor names.
HMODULE* handleSlot(PCImgDelayDescr descriptor)
{
    if (descriptor->grAttrs & dlattrRva) {
        const char* const image = reinterpret_cast<const char*>(&__ImageBase);
        return reinterpret_cast<HMODULE*>(const_cast<char*>(image + descriptor->rvaHmod));
    }
    // A descriptor of the older form holds the slot's address itself.
    return reinterpret_cast<HMODULE*>(static_cast<ULONG_PTR>(descriptor->rvaHmod)); // NOLINT(performance-no-int-to-ptr)
}

FARPROC WINAPI bindToolkitLibrary(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary) {
        return nullptr;
    }
    if (HMODULE library = tessel::toolkitGate::bindingModule(info->szDll, handleSlot(info->pidd))) {
        return reinterpret_cast<FARPROC>(library);
    }
    info->dwLastError = ERROR_MOD_NOT_FOUND;
    ULONG_PTR argument = reinterpret_cast<ULONG_PTR>(info);
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, &argument);
    return nullptr;
}

} // namespace

// Declared by delayimp.h with C linkage; the binding reads it before each library it loads.
PfnDliHook __pfnDliNotifyHook2 = &bindToolkitLibrary;
