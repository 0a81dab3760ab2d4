// Type information of the module's coclasses, from the type library embedded
// in Tessel.dll.
#pragma once

#include <oaidl.h>

namespace tessel {

// The type library is loaded on first use and kept until the DLL unloads.
HRESULT coclassTypeInfo(REFCLSID clsid, ITypeInfo** info);

} // namespace tessel
