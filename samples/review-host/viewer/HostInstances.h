// The viewer's instances as they pass through Tessel: an instance handle is a
// bare VT_BYREF VARIANT holding the TypedInstance (the review core's
// instanceHandle), and the metadata hands its instance back in the same form.
#pragma once

#include "ReviewCore.h"

#include "contracts/host/TypedInstance.h"
#include "samplehost/SampleDocument.h"

#include <Tessel.h>

#include <string>

namespace demo {

using reviewcore::copyProperties;
using reviewcore::instanceHandle;

// A toolkit text as a string; a null text is the empty one.
std::wstring kvxText(const KVXCore::KVXString& text);

// The instance the metadata is bound to, or null. Throws ComFailure when _Instance fails.
TypedInstance* instanceOf(IMetaData2& metaData);

// The metadata's instance as the document holds it; throws ComFailure (E_UNEXPECTED)
// when it is not one of the document's.
samplehost::SampleInstance& documentInstanceOf(samplehost::SampleDocument& document, IMetaData2& metaData);

} // namespace demo
