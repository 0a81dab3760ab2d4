// What the session prints about markups: one markup's metadata, its history,
// its listed properties, and the id map's report of all markups.
#pragma once

#include "MarkupNames.h"
#include "Output.h"
#include "PropertyRows.h"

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

// Throws ComFailure when the id map has no report to give.
void showReport(Output& out, IIdMap3& idMap);

} // namespace demo
