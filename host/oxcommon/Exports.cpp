// The functions of OxCommon.dll through which test programs set what the
// viewer's services answer; its COM server functions are in ServerExports.cpp.
#include "HostServices.h"
#include "ServerGuard.h"
#include "ServerLock.h"

#include <windows.h>

#include <optional>
#include <string>

using oxcommon::guarded;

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

extern "C" void OxCommonSetLocaleAskedHook(void (*hook)(void* context), void* context)
{
    oxcommon::HostServices::instance().setLocaleAskedHook(hook, context);
}

extern "C" LONG OxCommonLiveObjects()
{
    return oxcommon::serverLocks();
}
