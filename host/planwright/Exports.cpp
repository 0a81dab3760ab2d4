// The COM server functions of PlanwrightDll.dll.
#include "ClassTable.h"
#include "Registration.h"
#include "ServerLock.h"

#include <windows.h>

#include <new>

// The linker supplies this symbol at the start of the module, so its address serves as the DLL's
// module handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Registration builds strings and may throw; this turns an exception into an HRESULT before it
// reaches the COM caller.
template <class Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv) {
        return E_POINTER;
    }
    *ppv = nullptr;
    for (const oxcommon::ClassEntry& entry : oxcommon::classTable()) {
        if (InlineIsEqualGUID(clsid, *entry.clsid)) {
            // The factory takes its own server lock, so DllCanUnloadNow answers S_FALSE while it
            // lives.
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
    return guarded([] { return oxcommon::registerClasses(reinterpret_cast<HMODULE>(&__ImageBase)); });
}

STDAPI DllUnregisterServer()
{
    return guarded([] { return oxcommon::unregisterClasses(); });
}
