// The COM classes the module serves, in registration and lookup order.
#pragma once

#include <unknwn.h>

#include <atomic>
#include <span>

namespace tessel {

struct ClassEntry {
    const CLSID* clsid;
    // Makes the class object.
    IClassFactory* (*makeFactory)();
    // The resource id of the registry script that registers the class.
    WORD registrationScript;
    // Made on first use and kept until the module is unloaded.
    std::atomic<IClassFactory*> factory;
};

std::span<ClassEntry> classTable();

// At unload by FreeLibrary: gives back the table's own reference to every class object made. The
// class objects are the module's own, so no call leaves the module. Not called at process exit.
void releaseClassObjects() noexcept;

} // namespace tessel
