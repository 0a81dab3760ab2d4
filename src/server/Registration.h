// Registration of the module under HKEY_CLASSES_ROOT, machine-wide: its AppID, the ProgIDs and
// class keys of its creatable classes, and its type library. Both operations run under the
// system default thread locale and give the thread its own locale back; the first failing step
// ends them and is returned, and the steps done before stay done.
#pragma once

#include <windows.h>

namespace tessel {

// Writes the AppID, then each class's keys (replacing whatever its class key held before),
// then registers the type library.
HRESULT registerServer();

// Removes each class's keys, unregisters the type library, then removes the AppID. The keys
// CLSID and AppID themselves stay, and so do the ProgIDs of a class and the AppID while the
// other architecture's module, registered in the other view of the registry, still serves them.
HRESULT unregisterServer();

} // namespace tessel
