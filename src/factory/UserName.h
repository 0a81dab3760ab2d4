// Who the current user is: the host's answer for its viewer, or the system's.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

namespace tessel {

// The name that the viewer's service handler gives, in name; null when any step of the host path
// fails. Answers E_OUTOFMEMORY, with name null, when a step ran out of memory, so that the caller
// does not take another name for the host's; S_OK otherwise.
// The name is asked of the host at every call, through a viewer utility made by the class object
// that COM gives for the utility's class at that moment (so a class object that the host registers
// or revokes in this process counts from the next call on). What is kept from one call to the next
// is the class that the utility's ProgID names, until the class registrations change (a change is
// seen by the calls that start some 25 to 41 ms after it).
HRESULT hostUserName(IOxQuiltworkViewer* viewer, ScopedBstr& name);
// The name of the user of the current thread; null when the system cannot tell.
ScopedBstr systemUserName();

// Gives back the kept way to the viewer utility, for when the module may unload; the next name
// asked looks it up again. The way holds a class id and registry handles, which belong to no
// apartment, so any thread (DllCanUnloadNow may run on any) gives it back.
void releaseViewerUtilityRoute() noexcept;

} // namespace tessel
