#include "server/ModuleLifecycle.h"

#include "factory/DeletionRecords.h"
#include "factory/UserName.h"
#include "metadata/MarkupRecord.h"
#include "libraries/LibraryLoading.h"
#include "libraries/ToolkitGate.h"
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
        toolkitGate::decide();
        libraryLoading::loadNotificationsLibraries();
        const HMODULE resources = loadLocaleResources(nullptr, module);
        if (!resources) {
            return;
        }
        server.setResourceHandle(resources);
        followHostLocale();
    } catch (...) {
        // A library that cannot be loaded ends the sequence; the module loads all the same.
    }
}

void detachModule() noexcept
{
    releaseViewerUtilityRoute();
    // The records and texts hold toolkit strings and task memory: they go before the toolkit.
    deletionRecords::release();
    record::releaseTexts();
    libraryLoading::unloadNotificationsLibraries();
    toolkitGate::release();
    CTesselModule& server = theModule();
    const HMODULE resources = server.resourceHandle();
    if (resources && resources != server.moduleHandle()) {
        ScopedHModule library(resources);
        server.setResourceHandle(server.moduleHandle());
        library.reset();
    }
}

} // namespace tessel
