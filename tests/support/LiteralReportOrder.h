// The report order exactly as the insertion reads: each markup visited is inserted before the
// first listed markup it precedes, and every comparison reads the time stamps and labels of both
// markups through their getters. The map's report must give the same order; this one is
// quadratic in getter calls and serves as the reference and the benchmark's yardstick.
#pragma once

#include "Tessel.h"

#include <utility>
#include <vector>

namespace tessel::test {

std::vector<MarkupId> literalReportOrder(const std::vector<std::pair<MarkupId, IMetaData2*>>& visits);

} // namespace tessel::test
