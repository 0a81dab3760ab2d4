#include "server/FirstUse.h"

#include "server/ModuleLifecycle.h"

#include <atomic>

namespace tessel {

namespace {

enum class Progress {
    // The sequence waits for a call to run it from nextStep on.
    Open,
    // One call runs it.
    Running,
    // Every step has run, or one failed for good.
    Finished,
};

std::atomic<Progress> progress{Progress::Open};
// Read and written only by the call that moved `progress` from Open to Running; the next such call
// sees it through that exchange.
AttachStep nextStep = AttachStep::Toolkit;

} // namespace

void completeAttachOnFirstUse() noexcept
{
    Progress expected = Progress::Open;
    if (!progress.compare_exchange_strong(expected, Progress::Running, std::memory_order_acq_rel)) {
        return;
    }
    nextStep = completeAttach(nextStep);
    progress.store(nextStep == AttachStep::Finished ? Progress::Finished : Progress::Open, std::memory_order_release);
}

} // namespace tessel
