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
    std::vector<std::size_t> order(visited.size());
    for (std::size_t m = 0; m < visited.size(); ++m) {
        order[m] = m;
    }
    if (allPointsKnown(visited)) {
        // With every point known, precedes(m, e) holds exactly when m's key is not above e's, so
        // each markup goes after every listed one with a lower key and before every one with an
        // equal or higher key: the keys ascend, and markups of equal keys stand in the reverse
        // of their visiting order.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const bool aFirst = precedes(visited[a], visited[b]);
            const bool bFirst = precedes(visited[b], visited[a]);
            return aFirst != bFirst ? aFirst : a > b;
        });
        return order;
    }
    std::vector<std::size_t> listed;
    listed.reserve(visited.size());
    for (const std::size_t m : order) {
        const auto isPreceded = [&](std::size_t e) { return precedes(visited[m], visited[e]); };
        listed.insert(std::find_if(listed.begin(), listed.end(), isPreceded), m);
    }
    return listed;
}

} // namespace tessel
