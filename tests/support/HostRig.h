// A host as a viewer sets one up: the sample viewer over a document, a typed-instance helper
// handed to a metadata factory, an id map, and a listener for the markup messages it names.
// release() gives the rig's references to the module's objects back and answers what was not
// given back; every fixture that sets a host up ends with it. The rig needs no test framework, so
// that a library a test program loads can set its host up the same way.
#pragma once

#include "samplehost/RecordingListener.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tessel::test {

// Where a rig gets the module's objects from, and how it asks whether any object of the module
// is left. A missing map maker makes a rig without a map; a missing question is not asked.
struct ModuleClasses {
    std::function<HRESULT(REFIID, void**)> newFactory;
    std::function<HRESULT(REFIID, void**)> newMap;
    std::function<bool()> noObjectLeft;
};

// The classes of the class objects a caller hands over, as a host library receives them. The
// module is not asked whether objects are left: its caller holds the class objects.
ModuleClasses classObjects(IClassFactory* factoryClass, IClassFactory* mapClass);

class HostRig {
    // Declared first, as `document` refers to it when the rig has its own.
    std::unique_ptr<samplehost::SampleDocument> ownDocument_;

public:
    // What release() found not given back, one sentence each; empty when everything was.
    using Findings = std::vector<std::string>;

    // The viewer (its user name the reviewer's) over the rig's own document, or over `shared`,
    // which then outlives the rig; the listener hears the messages of the types in `heard`.
    explicit HostRig(ModuleClasses classes, std::initializer_list<unsigned long long> heard,
                     samplehost::SampleDocument* shared = nullptr);
    // Releases what the rig holds, without a check.
    ~HostRig();
    HostRig(const HostRig&) = delete;
    HostRig& operator=(const HostRig&) = delete;

    // Makes the factory and links the viewer and the helper to it, then makes the map; the first
    // failure, or S_OK. The helper is handed by reference, so the factory owns it from that call on.
    HRESULT open();

    // Releases the map and the factory, then finds: the viewer with references beyond the rig's
    // own, a helper handed to the factory and not destroyed, objects of the module left.
    Findings release();

    samplehost::SampleDocument& document;
    samplehost::RecordingListener listener;
    Microsoft::WRL::ComPtr<samplehost::SampleViewer> viewer;
    // The rig's until open() hands it to the factory.
    samplehost::SampleTypedInstanceHelper* helper = nullptr;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory;
    Microsoft::WRL::ComPtr<IIdMap3> map;

private:
    ModuleClasses classes_;
    std::unique_ptr<samplehost::SampleTypedInstanceHelper> unhandedHelper_;
    int helpersBefore_ = 0;
};

} // namespace tessel::test
