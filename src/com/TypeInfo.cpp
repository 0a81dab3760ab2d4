#include "com/TypeInfo.h"

#include "com/HResult.h"
#include "com/NoDestructor.h"
#include "com/TesselModule.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <mutex>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

struct KeptTypeLibrary {
    std::mutex lock;
    ComPtr<ITypeLib> library;
};

KeptTypeLibrary& kept()
{
    static NoDestructor<KeptTypeLibrary> typeLibrary;
    return *typeLibrary;
}

} // namespace

HRESULT coclassTypeInfo(REFCLSID clsid, ITypeInfo** info)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, info);
    *info = nullptr;
    KeptTypeLibrary& typeLibrary = kept();
    ComPtr<ITypeLib> library;
    {
        const std::lock_guard guard(typeLibrary.lock);
        if (!typeLibrary.library) {
            const std::optional<std::wstring> path = theModule().modulePath();
            TESSEL_RETURN_HR_IF(E_FAIL, !path);
            TESSEL_RETURN_IF_FAILED(LoadTypeLibEx(path->c_str(), REGKIND_NONE, &typeLibrary.library));
        }
        library = typeLibrary.library;
    }
    return library->GetTypeInfoOfGuid(clsid, info);
}

void releaseTypeLibrary() noexcept
{
    KeptTypeLibrary& typeLibrary = kept();
    ComPtr<ITypeLib> released;
    const std::lock_guard guard(typeLibrary.lock);
    released.Swap(typeLibrary.library);
}

} // namespace tessel
