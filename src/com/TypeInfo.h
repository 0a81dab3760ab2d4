// Type information of the module's coclasses, from the type library embedded
// in Tessel.dll.
#pragma once

#include <oaidl.h>

namespace tessel {

// The type library is loaded on first use and kept until the module may unload.
HRESULT coclassTypeInfo(REFCLSID clsid, ITypeInfo** info);

// Gives back the kept type library, when DllCanUnloadNow answers S_OK: never at exit nor under the
// loader lock, where the release would call into OLE Automation. A later call loads it again.
void releaseTypeLibrary() noexcept;

} // namespace tessel
