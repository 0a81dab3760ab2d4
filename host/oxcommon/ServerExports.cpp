// The COM server functions of a host stand-in DLL (OxCommon.dll, PlanwrightDll.dll):
// each DLL brings its own class table and shares these entry points.
#include "ClassTable.h"
#include "Registration.h"
#include "ServerGuard.h"
#include "ServerLock.h"

#include <windows.h>

extern "C" IMAGE_DOS_HEADER __ImageBase; // NOLINT(bugprone-reserved-identifier): the linker's image symbol

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    for (const oxcommon::ClassEntry& entry : oxcommon::classTable()) {
        if (InlineIsEqualGUID(clsid, *entry.clsid)) {
            return entry.createFactory(riid, ppv);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow()
{
    return oxcommon::serverLocks() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    return oxcommon::guarded([] { return oxcommon::registerClasses(reinterpret_cast<HMODULE>(&__ImageBase)); });
}

STDAPI DllUnregisterServer()
{
    return oxcommon::guarded([] { return oxcommon::unregisterClasses(); });
}
