#include "idmap/ReportOrder.h"

#include "idmap/TimestampOrder.h"

#include <algorithm>

namespace tessel {

namespace {

bool allPointsKnown(const std::vector<ReportOrderKey>& visited)
{
    return std::all_of(visited.begin(), visited.end(),
                       [](const ReportOrderKey& key) { return key.created && key.modified; });
}

} // namespace

bool precedes(const ReportOrderKey& m, const ReportOrderKey& e)
{
    const int created = comparePoints(m.created, e.created);
    if (created != 0) {
        return created < 0;
    }
    const int label = m.label.compare(e.label);
    if (label != 0) {
        return label < 0;
    }
    return comparePoints(m.modified, e.modified) <= 0;
}

std::vector<std::size_t> reportOrder(const std::vector<ReportOrderKey>& visited)
{
    std::vector<std::size_t> order;
    order.reserve(visited.size());
    const bool sorted = allPointsKnown(visited);
    for (std::size_t m = 0; m < visited.size(); ++m) {
        const auto isPreceded = [&](std::size_t e) { return precedes(visited[m], visited[e]); };
        // With every point known, precedes(m, e) holds exactly when e's key is not below m's, which
        // is false up to some place of the sorted list and true from there on.
        const auto place = sorted ? std::partition_point(order.begin(), order.end(),
                                                         [&](std::size_t e) { return !isPreceded(e); })
                                  : std::find_if(order.begin(), order.end(), isPreceded);
        order.insert(place, m);
    }
    return order;
}

} // namespace tessel
