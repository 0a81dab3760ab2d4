// The COM classes the module serves, in registration and lookup order.
#pragma once

#include <unknwn.h>

#include <atomic>
#include <span>

namespace tessel {

// What registration writes for a class: its ProgIDs and the name shown for it.
struct ClassRegistration {
    const wchar_t* progId;
    const wchar_t* versionIndependentProgId;
    const wchar_t* friendlyName;
};

struct ClassEntry {
    const CLSID* clsid;
    // Makes the class object; null for a class that clients cannot create.
    IClassFactory* (*makeFactory)();
    // Null for a class that is not registered.
    const ClassRegistration* registration;
    // Made on first use and kept for the life of the DLL.
    std::atomic<IClassFactory*> factory;
};

std::span<ClassEntry> classTable();

} // namespace tessel
