/*
 * Sets up a host around the module's factory and map and takes it down with a check. The
 * constructor prepares viewer, helper and listener; open() makes the module's objects and links
 * them; release() drops those objects before it counts what is left. Whether unhandedHelper_ is
 * empty tells if the helper was handed over.
 */
#include "HostRig.h"

#include "TestValues.h"

#include <utility>

namespace tessel::test {

using Microsoft::WRL::ComPtr;

ModuleClasses classObjects(IClassFactory* factoryClass, IClassFactory* mapClass)
{
    ModuleClasses classes;
    const auto maker = [](IClassFactory* classObject) {
        // The captured ComPtr holds a reference to the class object for as long as the maker or a
        // copy of it lives.
        return [object = ComPtr<IClassFactory>(classObject)](REFIID iid, void** made) {
            return object->CreateInstance(nullptr, iid, made);
        };
    };
    if (factoryClass) {
        classes.newFactory = maker(factoryClass);
    }
    if (mapClass) {
        classes.newMap = maker(mapClass);
    }
    return classes;
}

HostRig::HostRig(ModuleClasses classes, std::initializer_list<unsigned long long> heard,
                 samplehost::SampleDocument* shared)
    : ownDocument_(shared ? nullptr : std::make_unique<samplehost::SampleDocument>()),
      document(shared ? *shared : *ownDocument_), viewer(samplehost::SampleViewer::create(&document)),
      classes_(std::move(classes)), unhandedHelper_(std::make_unique<samplehost::SampleTypedInstanceHelper>())
{
    viewer->setUserName(std::wstring(kReviewer));
    helper = unhandedHelper_.get();
    // The rig's own helper is already counted, hence the - 1: with no other alive, the count is 1
    // and 0 is stored.
    helpersBefore_ = samplehost::SampleTypedInstanceHelper::liveCount() - 1;
    for (const unsigned long long type : heard) {
        helper->dispatcher().registerListener(type, &listener);
    }
}

HostRig::~HostRig()
{
    // Left to member destruction, classes_ would go before both pointers, as it is declared after
    // them.
    map.Reset();
    factory.Reset();
}

HRESULT HostRig::open()
{
    HRESULT result = classes_.newFactory(IID_PPV_ARGS(&factory));
    if (FAILED(result)) {
        return result;
    }
    result = factory->put__Viewer(viewer.Get());
    if (FAILED(result)) {
        return result;
    }
    // unhandedHelper_ is emptied before the call is made, so the rig no longer owns the helper
    // even if the call fails.
    result =
        factory->put__TypedInstanceHelper(test::handle(static_cast<TypedInstanceHelper*>(unhandedHelper_.release())));
    if (FAILED(result) || !classes_.newMap) {
        return result;
    }
    return classes_.newMap(IID_PPV_ARGS(&map));
}

HostRig::Findings HostRig::release()
{
    map.Reset();
    factory.Reset();
    Findings findings;
    if (viewer->refCount() != 1) {
        findings.push_back("references to the viewer beyond the host's own: " + std::to_string(viewer->refCount() - 1));
    }
    // When open() stopped before the handover, the rig still owns a live helper, so the count is
    // not compared.
    if (!unhandedHelper_ && samplehost::SampleTypedInstanceHelper::liveCount() != helpersBefore_) {
        findings.push_back("the factory did not destroy the helper it was handed");
    }
    if (classes_.noObjectLeft && !classes_.noObjectLeft()) {
        findings.push_back("objects of the module are left");
    }
    return findings;
}

} // namespace tessel::test
