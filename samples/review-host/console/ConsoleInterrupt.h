// Ctrl-C and Ctrl-Break end the session: the console's handler marks the
// interruption, the interpreter stops at the next line and the program ends
// with kInterrupted, after the usual clean-up (the locale setting put back).
// A session that does not come back to read within a moment (blocked on a
// pipe, in a long call, or in a console read that the interruption does not
// end, as under Wine) is ended by the handler itself, with one line that says
// so and names unsaved changes that go with it.
#pragma once

#include "console/Output.h"

namespace demo {

// The exit status of an interrupted session, as shells report a SIGINT.
inline constexpr int kInterrupted = 130;

// Installs the handler; the message of a forced end goes to errors.
void watchInterrupts(Output& errors);

bool interrupted();

// Tells the handler that the interruption is being handled.
void interruptionSeen();

// Whether the open document has changes that no save holds, for the line of a forced end.
void noteUnsavedChanges(bool unsaved);

// The person chose to go on after all: the next Ctrl-C interrupts again.
void interruptionCancelled();

// What the handler does before it ends a session that does not come back in
// time, such as putting the locale setting back; null for nothing.
void atForcedEnd(void (*cleanUp)());

} // namespace demo
