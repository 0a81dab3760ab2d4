// The map report as it was before its stages were made cheaper, kept as the benchmark's
// yardstick: each markup's properties collected by matching every property against the nine
// names in turn, each stamp read again by the formatted scan for its display form, the date
// texts made for every stamp, and each display text and line built from temporary strings.
// It runs in the benchmark's process over the instances behind the module's metadata objects,
// with the type names of the locale resource library that the module loaded.
#pragma once

#include "idmap/MapReport.h"

#include <string>
#include <vector>

namespace tessel::bench {

// The report text of the markups in the order visited, as the module gave it before. Throws
// std::bad_alloc.
std::wstring mapReportAsBefore(const std::vector<MarkupVisit>& visits);

} // namespace tessel::bench
