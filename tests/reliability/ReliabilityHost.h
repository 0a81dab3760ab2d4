// A host as a viewer sets one up, on the host rig: Tessel.dll's factory and id
// map, the sample viewer with its document and typed-instance helper, a drawing
// object per markup and a listener for every markup message. Calls report their
// HRESULT and assert nothing, so that the same steps serve sound runs and runs
// in which the host's objects or the memory fail; the rig's check runs when the
// host goes.
#pragma once

#include "FakeMarkups.h"
#include "HostRig.h"
#include "TestValues.h"
#include "com/Scoped.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <ostream>
#include <string>
#include <vector>

namespace tessel::test {

// An HRESULT as the platform's headers write it, for messages.
std::string hexResult(HRESULT result);

// What a markup's metadata answers: every text getter's result and text, in one order.
struct RecordReading {
    std::vector<HRESULT> results;
    std::vector<std::wstring> texts;
    bool operator==(const RecordReading&) const = default;
};
RecordReading readRecord(IMetaData2* metaData);
// A reading as a failure message shows it: each getter's result and text.
void PrintTo(const RecordReading& reading, std::ostream* out);

class ReliabilityHost : public HostRig {
public:
    ReliabilityHost();
    ~ReliabilityHost();
    ReliabilityHost(const ReliabilityHost&) = delete;
    ReliabilityHost& operator=(const ReliabilityHost&) = delete;

    struct Markup {
        MarkupId id = 0;
        std::wstring instanceId;
        Microsoft::WRL::ComPtr<IMetaData2> metaData;
        Microsoft::WRL::ComPtr<FakeDrawObject> drawing;
        VARIANT creationDelta{};
        HRESULT result = E_FAIL;
    };

    // The texts of a creation, made before the call.
    struct CreationTexts {
        CreationTexts(const Markup& markup, const wchar_t* label, const Markup* parent = nullptr);
        ScopedBstr instanceId;
        ScopedBstr author;
        ScopedBstr label;
        ScopedBstr history;
        ScopedBstr name;
        ScopedBstr view;
        ScopedBstr markupType;
        ScopedBstr displayType;
        ScopedBstr parentId;
    };

    // Creates a markup undoably, with a reply's parent when given, and maps it when it was made.
    Markup create(const wchar_t* label, const Markup* parent = nullptr);
    // The steps of create: fresh ids from the map, the metadata, the two mappings.
    Markup newIds();
    HRESULT createMetaData(Markup& markup, const CreationTexts& texts);
    void mapMarkup(Markup& markup);
    // Unmaps a markup and deletes it; the deletion record lands in delta.
    HRESULT remove(Markup& markup, VARIANT& delta);
    // Brings a deleted markup back as the host does: the instance anew, a metadata object over
    // it, the record written back, and the mappings.
    HRESULT restore(Markup& markup, const VARIANT& delta);
    // The first step of restore: the instance anew and a metadata object over it.
    HRESULT revive(Markup& markup);
    // The map's report as a text; empty when it fails.
    std::wstring report(HRESULT* result = nullptr);
};

} // namespace tessel::test
