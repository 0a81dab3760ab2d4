// The module's first use: the attach steps that cannot run in DllMain (see ModuleLifecycle.h) run
// on the thread of the first class object request, before that request is answered; a step that
// met a failure that may pass runs again at a later request.
#pragma once

namespace tessel {

// Runs the attach sequence the first time it is called, holding no lock: the sequence has COM
// load host libraries, which may need the apartment of a thread that is itself asking for one of
// the module's class objects. A call while the sequence runs, on any thread, goes on without
// it: a class object needs nothing the sequence sets up. A sequence that stopped at a failure
// that may pass (out of memory, no apartment) is taken up again by the next call after it,
// from the step that stopped it; the steps that finished are not run again, and once every step
// has run, or one failed for good, a call does nothing. A call that needs the toolkit waits for
// the toolkit gate's decision (libraries/ToolkitGate.h), and one that needs a localised text
// waits for the sequence to end (CTesselModule::awaitResourceInstance).
void completeAttachOnFirstUse() noexcept;

} // namespace tessel
