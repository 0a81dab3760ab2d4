// Adopting the language that the host itself shows.
#pragma once

namespace tessel {

// Asks the host's service handler for the host's current locale resource library and, when
// its locale folder is named otherwise than that of the module's resource library, makes the
// module's own library of that locale the resource library (the one it replaces stays loaded
// until the module unloads: a thread may be reading a string of it).
// Any failure on the way leaves the resource library as it was. Runs once the module's own
// locale resources are the resource library. False when a call to the host met a failure that may
// pass (see mayPass), so that the host is to be asked again; true when the answer stands. Throws
// std::bad_alloc, which may pass as well.
bool followHostLocale();

} // namespace tessel
