// The sample viewer as Tessel meets it: its document, its viewer object and
// typed-instance helper, the listener that prints deliveries, and the metadata
// factory and id map created by ProgID through COM. The members are declared
// so that they go in the right order: the id map first (it releases every
// metadata object), then the factory (which deletes the helper and its
// dispatcher), then the viewer, the document and last the listener.
#pragma once

#include "console/Output.h"
#include "viewer/DeliveryPrinter.h"
#include "viewer/MarkupNames.h"

#include "samplehost/SampleDocument.h"
#include "samplehost/SampleViewer.h"

#include <Tessel.h>

#include <wrl/client.h>

#include <optional>
#include <string>

namespace demo {

class ReviewHost {
public:
    // Throws ComFailure when Tessel's classes cannot be created or set up.
    ReviewHost(Output& out, const MarkupNames& names);
    ReviewHost(const ReviewHost&) = delete;
    ReviewHost& operator=(const ReviewHost&) = delete;

    IMetaDataFactory4& factory() const { return *factory_.Get(); }
    IIdMap3& idMap() const { return *idMap_.Get(); }
    samplehost::SampleDocument& document() { return document_; }

    // Who the factory says the user is.
    std::wstring userName() const;
    // The name the viewer gives Tessel for its user (service 29), which
    // Tessel writes into history headers; none: Tessel takes the system's.
    void setUserName(std::optional<std::wstring> name);

private:
    DeliveryPrinter printer_;
    samplehost::SampleDocument document_;
    Microsoft::WRL::ComPtr<samplehost::SampleViewer> viewer_;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory_;
    Microsoft::WRL::ComPtr<IIdMap3> idMap_;
};

} // namespace demo
