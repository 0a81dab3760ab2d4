// The entry points of OxCommon.dll: the COM server functions, and the functions
// through which test programs set what the viewer's services answer.
#include "ClassTable.h"
#include "HostServices.h"
#include "Registration.h"
#include "ServerLock.h"

#include <windows.h>

#include <new>
#include <optional>
#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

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

HMODULE thisModule()
{
    return reinterpret_cast<HMODULE>(&__ImageBase);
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
    return guarded([] { return oxcommon::registerClasses(thisModule()); });
}

STDAPI DllUnregisterServer()
{
    return guarded([] { return oxcommon::unregisterClasses(); });
}

extern "C" BOOL OxCommonSetUserName(const wchar_t* name)
{
    return SUCCEEDED(guarded([name] {
        oxcommon::HostServices::instance().setUserName(name ? std::optional<std::wstring>(name) : std::nullopt);
        return S_OK;
    }));
}

extern "C" void OxCommonSetLocaleLibrary(HMODULE library)
{
    guarded([library] {
        oxcommon::HostServices::instance().setLocaleLibrary(library);
        return S_OK;
    });
}

extern "C" LONG OxCommonLiveObjects()
{
    return oxcommon::serverLocks();
}
