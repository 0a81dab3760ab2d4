// An open document taken down to a stored one for saving, and a stored one
// made into a new open document as a viewer loads a file: the host makes the
// instances, Tessel wraps each mapped one (CreateMetaDataFromInstance), the id
// map takes it under its stored id, and the listeners hear of it.
#pragma once

#include "console/Output.h"
#include "document/OpenDocument.h"
#include "document/StoredDocument.h"
#include "viewer/HostSteps.h"

#include <memory>

namespace demo {

// Throws ComFailure when a call fails.
StoredDocument storeDocument(OpenDocument& document);

// Throws DocumentError when the stored document cannot be loaded (saying
// which instance), ComFailure when Tessel cannot be set up. Nothing of the
// half-made document is kept. Its time is in proportion to the instances
// and properties the document holds.
std::unique_ptr<OpenDocument> loadDocument(const StoredDocument& stored, Output& out, HostSteps& steps);

} // namespace demo
