#include "server/ModuleLifecycle.h"

#include "factory/UserName.h"
#include "metadata/MarkupRecord.h"
#include "libraries/DllUtilities.h"
#include "locale/LocaleFollowHost.h"
#include "locale/LocaleResources.h"
#include "com/Scoped.h"
#include "com/TesselModule.h"

namespace tessel {

void attachModule(HMODULE module) noexcept
{
    theModule().setModuleHandle(module);
}

void completeAttach() noexcept
{
    CTesselModule& server = theModule();
    const HMODULE module = server.moduleHandle();
    try {
        DllUtilities::loadKvxLibraries();
        DllUtilities::loadNotificationsLibraries();
        const HMODULE resources = loadLocaleResources(nullptr, module);
        if (!resources || resources == INVALID_HANDLE_VALUE) {
            return;
        }
        server.setResourceHandle(resources);
        followHostLocale();
    } catch (...) {
        // A library that cannot be loaded ends the sequence; the module loads all the same.
    }
}

void releaseHostRoutes() noexcept
{
    releaseViewerUtilityRoute();
}

void detachModule() noexcept
{
    releaseHostRoutes();
    record::releaseTexts();
    DllUtilities::unloadNotificationsLibraries();
    DllUtilities::unloadKvxLibraries();
    CTesselModule& server = theModule();
    const HMODULE resources = server.resourceHandle();
    if (resources && resources != server.moduleHandle()) {
        ScopedHModule library(resources);
        server.setResourceHandle(server.moduleHandle());
        library.reset();
    }
}

} // namespace tessel
