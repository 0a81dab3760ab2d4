// The host rig's teardown check, which ends every fixture that sets a host up: each thing a test
// can keep past the teardown is found, and nothing is found when everything came back.
#include "HostRig.h"
#include "TesselLibrary.h"
#include "TestValues.h"
#include "com/Scoped.h"

#include <gtest/gtest.h>
#include <wrl/client.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::HostRig;

const std::string kViewerHeld = "references to the viewer beyond the host's own: ";
const std::string kHelperLeft = "the factory did not destroy the helper it was handed";
const std::string kObjectsLeft = "objects of the module are left";

ComPtr<IMetaData2> createIn(IMetaDataFactory4* factory)
{
    VARIANT delta;
    VariantInit(&delta);
    ComPtr<IMetaData2> made;
    EXPECT_EQ(S_OK,
              factory->CreateMetaData(ScopedBstr(TESSEL_INSTANCE_ID_PREFIX L"1").get(), ScopedBstr(L"Bo Author").get(),
                                      ScopedBstr(L"Door").get(), ScopedBstr(L"").get(), ScopedBstr(L"D-1").get(),
                                      ScopedBstr(L"Plan A").get(), ScopedBstr(L"Cloud").get(),
                                      ScopedBstr(L"Rectangle Cloud").get(), nullptr, VARIANT_FALSE, &delta, &made));
    return made;
}

struct Keeping {
    const char* name;
    // Takes what the test keeps past the rig's release; the rig is open.
    std::function<ComPtr<IUnknown>(HostRig&)> keep;
    // The beginnings of the findings that must be among the answer, and whether they are all of it.
    std::vector<std::string> found;
    bool exactly;
};

const Keeping kKeepings[] = {
    {"nothing", [](HostRig&) { return ComPtr<IUnknown>(); }, {}, true},
    {"a reference to the viewer",
     [](HostRig& rig) {
         ComPtr<IUnknown> viewer;
         EXPECT_EQ(S_OK, rig.viewer.As(&viewer));
         return viewer;
     },
     {kViewerHeld + "1"},
     true},
    {"the factory",
     [](HostRig& rig) { return ComPtr<IUnknown>(rig.factory); },
     {kViewerHeld, kHelperLeft, kObjectsLeft},
     true},
    {"the map", [](HostRig& rig) { return ComPtr<IUnknown>(rig.map); }, {kObjectsLeft}, true},
    {"a metadata object",
     [](HostRig& rig) { return ComPtr<IUnknown>(createIn(rig.factory.Get())); },
     {kObjectsLeft},
     false},
};

TEST(HostRig, FindsWhatATestKeepsPastTheTeardown)
{
    for (const Keeping& row : kKeepings) {
        SCOPED_TRACE(row.name);
        HostRig::Findings findings;
        {
            HostRig rig(tessel::test::TesselLibrary::instance().classes(), {tessel::test::kCreatedType});
            ASSERT_EQ(S_OK, rig.open());
            ComPtr<IUnknown> kept = row.keep(rig);
            findings = rig.release();
        }
        if (row.exactly) {
            EXPECT_EQ(row.found.size(), findings.size()) << testing::PrintToString(findings);
        }
        for (const std::string& beginning : row.found) {
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                    [&](const std::string& finding) { return finding.rfind(beginning, 0) == 0; }))
                << beginning << " in " << testing::PrintToString(findings);
        }
        EXPECT_EQ(S_OK, tessel::test::TesselLibrary::instance().canUnloadNow()) << "the kept object went at last";
    }
}

} // namespace
