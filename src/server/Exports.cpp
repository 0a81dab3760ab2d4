// The DLL entry points.
#include "server/ClassTable.h"
#include "com/HResult.h"
#include "server/FirstUse.h"
#include "server/ModuleLifecycle.h"
#include "server/Registration.h"
#include "com/TesselModule.h"

#include <windows.h>

using tessel::theModule;

// Called by the run time's entry point, which the DLL's own entry point calls for everything but
// the detach at process exit (cmake/ProcessExitEntryPoint.cpp); a host that calls it itself for
// an ending process (a reserved argument that is not null) gets the same nothing: the system has
// ended the other threads, perhaps inside the module's locks, and may have detached the libraries
// the module would free; it frees the process's memory and handles itself.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        tessel::attachModule(instance);
        return theModule().initFailed() ? FALSE : TRUE;
    }
    if (reason == DLL_PROCESS_DETACH && !reserved) {
        tessel::detachModule();
    }
    return TRUE;
}

// Every live object, client-held class object, LockServer lock and deletion record that no undo
// has consumed yet holds the module: the host may hand such a record back. Once nothing does, the
// COM objects that the module keeps are given back here, outside the loader lock.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    if (theModule().lockCount() != 0) {
        return S_FALSE;
    }
    // The module may unload now: the COM objects it keeps between calls go.
    tessel::releaseKeptComObjects();
    return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, ppv);
    *ppv = nullptr;
    TESSEL_RETURN_HR_IF(E_UNEXPECTED, theModule().initFailed());
    // Every object of the module is made through a class object, so the module's first use is here.
    tessel::completeAttachOnFirstUse();

    for (tessel::ClassEntry& entry : tessel::classTable()) {
        if (!InlineIsEqualGUID(rclsid, *entry.clsid)) {
            continue;
        }
        IClassFactory* factory = entry.factory.load(std::memory_order_acquire);
        if (!factory) {
            tessel::CriticalSectionGuard guard(theModule().factoryLock());
            factory = entry.factory.load(std::memory_order_relaxed);
            if (!factory) {
                factory = entry.makeFactory();
                TESSEL_RETURN_HR_IF_NULL(E_OUTOFMEMORY, factory);
                entry.factory.store(factory, std::memory_order_release);
            }
        }
        const HRESULT hr = factory->QueryInterface(riid, ppv);
        return FAILED(hr) || *ppv ? hr : CLASS_E_CLASSNOTAVAILABLE;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return tessel::comBoundary([] { return tessel::registerServer(); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return tessel::comBoundary([] { return tessel::unregisterServer(); });
}
