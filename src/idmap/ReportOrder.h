// The order of the map report. Markups are taken in the order the map visits them, and each is
// inserted before the first listed markup that it precedes: by creation time, then by label code
// unit by code unit, then by modification time, and a markup tied in all three goes before the
// one listed earlier. A time stamp that cannot be read ties with every other, so the relation is
// not transitive and the result depends on the visiting order.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

namespace tessel {

// What the order reads of one markup, taken once per report; the label's text stays with the
// caller and must outlive the key.
struct ReportOrderKey {
    std::wstring_view label;
    std::optional<__time64_t> created;
    std::optional<__time64_t> modified;
};

// Whether markup m goes before the listed markup e.
bool precedes(const ReportOrderKey& m, const ReportOrderKey& e);

// The positions in `visited` of the markups in report order, in n log n. When every time stamp
// can be read the relation is a total preorder and the insertion amounts to a sort; otherwise
// each markup's insertion point is found in a balanced tree over the list built so far.
std::vector<std::size_t> reportOrder(const std::vector<ReportOrderKey>& visited);

} // namespace tessel
