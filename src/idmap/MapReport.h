// The map report: one line for every markup whose metadata answers IMetaData3, in report order.
// Each markup's properties are read, and its time stamps parsed, once per report.
#pragma once

#include "Tessel.h"

#include <wrl/client.h>

#include <string>
#include <vector>

namespace tessel {

// A markup as the map visits it.
struct MarkupVisit {
    MarkupId id;
    Microsoft::WRL::ComPtr<IMetaData2> metaData;
};

struct MapReport {
    // Every visited markup's id in report order, those without a line included.
    std::vector<MarkupId> order;
    // The lines; empty when no markup gave one.
    std::wstring text;
};

// The report of the markups in the order visited, with type names from the module's resource
// instance and times shown in the current time zone. Throws std::bad_alloc.
MapReport buildMapReport(const std::vector<MarkupVisit>& visits);

} // namespace tessel
