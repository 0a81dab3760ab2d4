// Tessel.dll loaded by path into the test process, and its entry points.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <wrl/client.h>

#include <string>

namespace tessel::test {

struct ModuleClasses;

class TesselLibrary {
public:
    // Loads Tessel.dll from the folder of the test program; the library stays loaded for the process.
    static TesselLibrary& instance();

    HMODULE handle() const { return module_; }
    std::wstring path() const;

    HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    HRESULT canUnloadNow() const;
    // The factory and the id map through the class objects, no object left when the library can unload.
    ModuleClasses classes() const;

    // A new object of a creatable class through its class object.
    template <class Interface>
    Microsoft::WRL::ComPtr<Interface> create(REFCLSID clsid) const
    {
        Microsoft::WRL::ComPtr<IClassFactory> factory;
        Microsoft::WRL::ComPtr<Interface> object;
        if (SUCCEEDED(getClassObject(clsid, IID_PPV_ARGS(&factory)))) {
            factory->CreateInstance(nullptr, IID_PPV_ARGS(&object));
        }
        return object;
    }

private:
    TesselLibrary();

    HMODULE module_ = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject_)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow_)() = nullptr;
};

// Folder of the running test program, ending in a backslash.
std::wstring programFolder();

} // namespace tessel::test
