/*
 * Answers type information for a class identifier from a type library that is loaded once from the
 * DLL's own file and cached under a lock.
 */
#include "com/TypeInfo.h"

#include "com/HResult.h"
#include "com/TesselModule.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <mutex>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

std::mutex typeLibraryLock;
ComPtr<ITypeLib> typeLibrary;

} // namespace

HRESULT coclassTypeInfo(REFCLSID clsid, ITypeInfo** info)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, info);
    *info = nullptr;
    std::lock_guard<std::mutex> guard(typeLibraryLock);
    if (!typeLibrary) {
        wchar_t path[MAX_PATH];
        TESSEL_RETURN_HR_IF(E_FAIL, !theModule().modulePath(path));
        // REGKIND_NONE loads without registering. A failure returns with nothing cached, so the
        // next call tries again.
        TESSEL_RETURN_IF_FAILED(LoadTypeLibEx(path, REGKIND_NONE, &typeLibrary));
    }
    return typeLibrary->GetTypeInfoOfGuid(clsid, info);
}

} // namespace tessel
