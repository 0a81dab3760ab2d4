// What the session prints about one markup: its metadata, its history and its
// listed properties.
#pragma once

#include "console/Output.h"
#include "viewer/MarkupNames.h"
#include "viewer/PropertyRows.h"

#include <Tessel.h>

#include <string>

namespace demo {

// Every field of the metadata, with the drawing object that shows it. A field
// that cannot be read shows the failure in its place.
void showMarkup(Output& out, const std::wstring& label, IMetaData3& metaData, IIdMapItem& drawing,
                const MarkupNames& names);

// The history, the original history (as it was when the metadata object was made) and the pending notes.
void showHistory(Output& out, const std::wstring& label, IMetaData2& metaData);

void showProperties(Output& out, const std::wstring& label, IMetaData2& metaData, PropertySelection selection);

} // namespace demo
