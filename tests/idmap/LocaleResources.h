// The locale resource library of the run's locale, made the module's resource instance for as
// long as this lives.
#pragma once

#include "RunEnvironment.h"
#include "TesselLibrary.h"

#include "locale/ResourceStrings.h"
#include "com/TesselModule.h"

#include <windows.h>

#include <string>

namespace tessel::test {

class LocaleResources {
public:
    LocaleResources()
        : previous_(theModule().resourceHandle()),
          library_(LoadLibraryW((programFolder() + folder() + L"\\QuiltworkViewerRes.dll").c_str()))
    {
        if (library_) {
            theModule().setResourceHandle(library_);
        }
    }
    ~LocaleResources()
    {
        theModule().setResourceHandle(previous_);
        if (library_) {
            FreeLibrary(library_);
        }
    }
    LocaleResources(const LocaleResources&) = delete;
    LocaleResources& operator=(const LocaleResources&) = delete;

    bool loaded() const { return library_ != nullptr; }
    std::wstring string(UINT id) const { return loadResourceString(library_, id); }

    // The folder of the library: German for a German run, English otherwise.
    static std::wstring folder() { return environment("LC_ALL") == kGerman ? L"de-DE" : L"en-US"; }

private:
    HMODULE previous_;
    HMODULE library_;
};

} // namespace tessel::test
