// The module's entry points, by name and by ordinal.
#include "TesselLibrary.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

// Looks up each expected export by name and by ordinal and requires the same address from both.
// The array order is the numbering, from DllCanUnloadNow as 1 to DllUnregisterServer as 5.
const char* const kExports[] = {"DllCanUnloadNow", "DllGetClassObject", "DllMain", "DllRegisterServer",
                                "DllUnregisterServer"};

TEST(Exports, AreTheEntryPointsByNameWithOrdinalsOneToFive)
{
    const HMODULE tessel = TesselLibrary::instance().handle();
    WORD ordinal = 1;
    for (const char* name : kExports) {
        const FARPROC byName = GetProcAddress(tessel, name);
        EXPECT_NE(nullptr, byName) << name;
        EXPECT_EQ(byName, GetProcAddress(tessel, MAKEINTRESOURCEA(ordinal))) << name << " has ordinal " << ordinal;
        ++ordinal;
    }
    // After five names ordinal is 6, which must find nothing.
    EXPECT_EQ(nullptr, GetProcAddress(tessel, MAKEINTRESOURCEA(ordinal))) << "nothing more is exported";
}

} // namespace
} // namespace tessel::test
