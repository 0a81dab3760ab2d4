// Who the current user is: the host's answer for its viewer, or the system's.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

namespace tessel {

// The name that the viewer's service handler gives; null when any step of the host path fails.
// The name is asked of the host at every call. What is kept from one call to the next is the way
// to the host's viewer utility: its class object, found through the utility's ProgID by the
// thread that first asked; that thread reuses it until the class registrations change (a change is
// seen by the writes that start some 25 to 41 ms after it) or a creation through it fails, and
// then looks it up again.
ScopedBstr hostUserName(IOxQuiltworkViewer* viewer);
// The name of the user of the current thread; null when the system cannot tell.
ScopedBstr systemUserName();

// Gives back the kept class object of the viewer utility, for when the module may unload; the
// next name asked looks it up again. Only the thread that found it gives it back: the class object
// belongs to that thread's apartment, and a release from another thread (DllCanUnloadNow may run
// on any) would reach it outside its apartment. On any other thread the route stays kept.
void releaseViewerUtilityRoute() noexcept;

} // namespace tessel
