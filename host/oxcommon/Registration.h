// The entries of OxCommon's classes under HKEY_CLASSES_ROOT: the ProgID with
// its CLSID, and the CLSID with its ProgID, in-process server and apartment
// threading model. Registering again rewrites the same keys.
#pragma once

#include <windows.h>

namespace oxcommon {

HRESULT registerClasses(HMODULE server);
HRESULT unregisterClasses();

} // namespace oxcommon
