// Who the current user is: the host's answer for its viewer, or the system's.
#pragma once

#include "com/Scoped.h"

#include "Tessel.h"

namespace tessel {

// The name that the viewer's service handler gives; null when any step of the host path fails.
ScopedBstr hostUserName(IOxQuiltworkViewer* viewer);
// The name of the user of the current thread; null when the system cannot tell.
ScopedBstr systemUserName();

} // namespace tessel
