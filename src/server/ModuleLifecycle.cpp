#include "server/ModuleLifecycle.h"

#include "factory/DeletionRecords.h"
#include "factory/UserName.h"
#include "metadata/MarkupRecord.h"
#include "libraries/LibraryLoading.h"
#include "libraries/ToolkitGate.h"
#include "locale/LocaleFollowHost.h"
#include "locale/LocaleResources.h"
#include "server/ClassTable.h"
#include "com/TesselModule.h"
#include "com/TypeInfo.h"

namespace tessel {

void attachModule(HMODULE module) noexcept
{
    theModule().setModuleHandle(module);
}

namespace {

// The sequence's span, as strings asked for on other threads see it: they wait until it ends.
class SettingResourceInstance {
public:
    explicit SettingResourceInstance(CTesselModule& module) noexcept : module_(module)
    {
        module_.beginSettingResourceInstance();
    }
    ~SettingResourceInstance() { module_.endSettingResourceInstance(); }
    SettingResourceInstance(const SettingResourceInstance&) = delete;
    SettingResourceInstance& operator=(const SettingResourceInstance&) = delete;

private:
    CTesselModule& module_;
};

} // namespace

void completeAttach() noexcept
{
    CTesselModule& server = theModule();
    const HMODULE module = server.moduleHandle();
    const SettingResourceInstance setting(server);
    try {
        toolkitGate::decide();
        libraryLoading::loadNotificationsLibraries();
        const HMODULE resources = loadLocaleResources(nullptr, module);
        if (!resources) {
            return;
        }
        server.adoptResourceLibrary(resources);
        followHostLocale();
    } catch (...) {
        // A library that cannot be loaded ends the sequence; the module loads all the same.
    }
}

void releaseKeptComObjects() noexcept
{
    releaseViewerUtilityRoute();
    releaseTypeLibrary();
}

void detachModule() noexcept
{
    // For a host that frees the module without asking DllCanUnloadNow first.
    releaseKeptComObjects();
    // The records and texts hold toolkit strings and task memory: they go before the toolkit.
    deletionRecords::release();
    record::releaseTexts();
    releaseClassObjects();
    libraryLoading::unloadNotificationsLibraries();
    toolkitGate::release();
    CTesselModule& server = theModule();
    server.releaseResourceLibraries();
    server.releaseAtUnload();
}

} // namespace tessel
