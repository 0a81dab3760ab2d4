#include "TesselLibrary.h"
#include "HostRig.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <stdexcept>

namespace tessel::test {

// The trailing backslash stays, so a file name can be appended directly: C:\t\a.exe gives C:\t\.
std::wstring programFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

TesselLibrary& TesselLibrary::instance()
{
    // Loaded on the first call and shared afterwards; if the constructor throws, the next call
    // tries again.
    static TesselLibrary library;
    return library;
}

TesselLibrary::TesselLibrary()
{
    module_ = LoadLibraryW((programFolder() + L"Tessel.dll").c_str());
    if (!module_) {
        throw std::runtime_error("Tessel.dll does not load");
    }
    getClassObject_ = hostcom::procAddress<decltype(getClassObject_)>(module_, "DllGetClassObject");
    canUnloadNow_ = hostcom::procAddress<decltype(canUnloadNow_)>(module_, "DllCanUnloadNow");
    if (!getClassObject_ || !canUnloadNow_) {
        throw std::runtime_error("Tessel.dll lacks its class object exports");
    }
}

std::wstring TesselLibrary::path() const
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module_, path, MAX_PATH);
    return std::wstring(path, length);
}

HRESULT TesselLibrary::getClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    return getClassObject_(clsid, iid, object);
}

HRESULT TesselLibrary::canUnloadNow() const
{
    return canUnloadNow_();
}

ModuleClasses TesselLibrary::classes() const
{
    const auto maker = [this](REFCLSID clsid) {
        return [this, id = CLSID(clsid)](REFIID iid, void** made) {
            Microsoft::WRL::ComPtr<IClassFactory> classObject;
            const HRESULT result = getClassObject(id, IID_PPV_ARGS(&classObject));
            return FAILED(result) ? result : classObject->CreateInstance(nullptr, iid, made);
        };
    };
    return {maker(CLSID_CMetaDataFactory), maker(CLSID_CIdMap), [this] { return canUnloadNow() == S_OK; }};
}

} // namespace tessel::test
