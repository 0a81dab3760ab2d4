// The sample viewer as Tessel meets it: its document, the listener that prints
// deliveries, and the review core's set-up over them (the viewer object, the
// metadata factory and id map created by ProgID through COM, the typed-instance
// helper). The members are declared so that they go in the right order: the
// core first (the id map releases every metadata object, the factory deletes the
// helper and its dispatcher, then the viewer goes), the document and last the
// listener.
#pragma once

#include "console/Output.h"
#include "viewer/DeliveryPrinter.h"
#include "viewer/MarkupNames.h"

#include "ReviewCore.h"
#include "samplehost/SampleDocument.h"

#include <Tessel.h>

#include <optional>
#include <string>

namespace demo {

class ReviewHost {
public:
    // Throws ComFailure when Tessel's classes cannot be created or set up.
    ReviewHost(Output& out, const MarkupNames& names);
    ReviewHost(const ReviewHost&) = delete;
    ReviewHost& operator=(const ReviewHost&) = delete;

    IMetaDataFactory4& factory() const { return core_.factory(); }
    IIdMap3& idMap() const { return core_.idMap(); }
    samplehost::SampleDocument& document() { return document_; }

    // Who the factory says the user is.
    std::wstring userName() const;
    // The name the viewer gives Tessel for its user (service 29), which
    // Tessel writes into history headers; none: Tessel takes the system's.
    void setUserName(std::optional<std::wstring> name);

private:
    DeliveryPrinter printer_;
    samplehost::SampleDocument document_;
    reviewcore::ReviewCore core_;
};

} // namespace demo
