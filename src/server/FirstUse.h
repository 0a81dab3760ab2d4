// The module's first use: the attach steps that cannot run in DllMain (see ModuleLifecycle.h) run
// once, on the thread of the first class object request, before that request is answered.
#pragma once

namespace tessel {

// Runs the attach sequence the first time it is called. Another thread calling meanwhile waits
// until the sequence has run; a call from inside the sequence, on its own thread (a host library
// that COM loads for it and that asks for the module's classes), goes on without waiting.
void completeAttachOnFirstUse() noexcept;

} // namespace tessel
