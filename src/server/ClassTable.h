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
    // Made on first use and kept for the life of the DLL.
    std::atomic<IClassFactory*> factory;
};

std::span<ClassEntry> classTable();

} // namespace tessel
