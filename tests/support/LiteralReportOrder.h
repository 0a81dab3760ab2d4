// The report order exactly as the insertion reads: each markup visited is inserted before the
// first listed markup it precedes, and every comparison reads the time stamps and labels of both
// markups through their getters. The map's report must give the same order; this one is
// quadratic in getter calls and serves as the reference and the benchmark's yardstick.
#pragma once

#include "idmap/ReportOrder.h"

#include "Tessel.h"

#include <utility>
#include <vector>

namespace tessel::test {

std::vector<MarkupId> literalReportOrder(const std::vector<std::pair<MarkupId, IMetaData2*>>& visits);

// The same insertion over keys already read (label and the two points), a point that cannot be
// read tying with every other: the positions in `visited`, in order.
std::vector<std::size_t> literalReportOrder(const std::vector<ReportOrderKey>& visited);

} // namespace tessel::test
