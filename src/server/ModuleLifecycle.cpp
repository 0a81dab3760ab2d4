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

#include <new>

namespace tessel {

void attachModule(HMODULE module) noexcept
{
    theModule().setModuleHandle(module);
}

namespace {

// What one step of the attach sequence came to.
enum class StepOutcome {
    Done,
    // A failure that may pass: the step is to run again.
    Open,
    // A failure for good: the steps after it are skipped.
    EndsTheSequence,
};

StepOutcome runStep(AttachStep step)
{
    CTesselModule& server = theModule();
    switch (step) {
    case AttachStep::Toolkit:
        // A search that leaves the decision open is searched again by the gate itself, at the
        // first call that needs the toolkit.
        toolkitGate::decide();
        return StepOutcome::Done;
    case AttachStep::Notifications:
        return libraryLoading::loadNotificationsLibraries() ? StepOutcome::Done : StepOutcome::Open;
    case AttachStep::LocaleResources:
        if (const HMODULE resources = loadLocaleResources(nullptr, server.moduleHandle())) {
            server.adoptResourceLibrary(resources);
            return StepOutcome::Done;
        }
        return StepOutcome::EndsTheSequence;
    case AttachStep::HostLocale:
        return followHostLocale() ? StepOutcome::Done : StepOutcome::Open;
    case AttachStep::Finished:
        break;
    }
    return StepOutcome::EndsTheSequence;
}

AttachStep nextOf(AttachStep step)
{
    return static_cast<AttachStep>(static_cast<int>(step) + 1);
}

// A run of the sequence's span, as strings asked for on other threads see it: they wait until it
// ends.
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

AttachStep completeAttach(AttachStep from) noexcept
{
    const SettingResourceInstance setting(theModule());
    AttachStep step = from;
    try {
        for (; step != AttachStep::Finished; step = nextOf(step)) {
            const StepOutcome outcome = runStep(step);
            if (outcome == StepOutcome::Open) {
                return step;
            }
            if (outcome == StepOutcome::EndsTheSequence) {
                return AttachStep::Finished;
            }
        }
    } catch (const std::bad_alloc&) {
        // Memory may be there at a later call: the step that ran out runs again then.
        return step;
    } catch (...) {
        // A library that cannot be loaded ends the sequence; the module loads all the same.
        return AttachStep::Finished;
    }
    return AttachStep::Finished;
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
