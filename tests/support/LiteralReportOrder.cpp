/*
 * Builds a report order by plain insertion into a list, once over markup objects and once over
 * keys already read. Both forms compare creation time, then label, then modification time, and
 * stop at the first difference. The object form calls the getters anew for each comparison, while
 * the key form returns positions in its input.
 */
#include "LiteralReportOrder.h"

#include "idmap/TimestampOrder.h"
#include "com/Scoped.h"

#include <list>
#include <optional>
#include <string>

namespace tessel::test {

namespace {

template <class Getter>
ScopedBstr textOf(Getter&& get)
{
    ScopedBstr text;
    // Whatever a failing getter left in the out-parameter is dropped, so it can't take part in a
    // comparison.
    if (FAILED(get(text.receive()))) {
        text.reset();
    }
    return text;
}

ScopedBstr created(IMetaData2* markup)
{
    return textOf([&](BSTR* out) { return markup->get_created(out); });
}

ScopedBstr modified(IMetaData2* markup)
{
    return textOf([&](BSTR* out) { return markup->get_modified(out); });
}

std::wstring label(IMetaData2* markup)
{
    const ScopedBstr text = textOf([&](BSTR* out) { return markup->get_Label(out); });
    return std::wstring(text.c_str(), text.length());
}

// A full tie answers true, so a markup visited later lands in front of an equal one visited
// earlier.
bool precedes(IMetaData2* m, IMetaData2* e)
{
    const int byCreation = compareTimestamps(created(m).c_str(), created(e).c_str());
    if (byCreation < 0) {
        return true;
    }
    if (byCreation > 0) {
        return false;
    }
    const int byLabel = label(m).compare(label(e));
    if (byLabel < 0) {
        return true;
    }
    if (byLabel > 0) {
        return false;
    }
    return compareTimestamps(modified(m).c_str(), modified(e).c_str()) <= 0;
}

// -1, 0 or +1; 0 when either point is missing.
int byPoint(const std::optional<__time64_t>& a, const std::optional<__time64_t>& b)
{
    if (!a || !b || *a == *b) {
        return 0;
    }
    return *a < *b ? -1 : 1;
}

bool keyPrecedes(const ReportOrderKey& m, const ReportOrderKey& e)
{
    if (const int byCreation = byPoint(m.created, e.created); byCreation != 0) {
        return byCreation < 0;
    }
    if (const int byLabel = m.label.compare(e.label); byLabel != 0) {
        return byLabel < 0;
    }
    return byPoint(m.modified, e.modified) <= 0;
}

} // namespace

// Missing points make the comparison non-transitive, so a sort can't replace the insertion. With
// equal labels and modification points, creation points 3, missing, 5 give positions 2, 1, 0: the
// 5 stops at the missing point and is never compared with the 3.
std::vector<std::size_t> literalReportOrder(const std::vector<ReportOrderKey>& visited)
{
    std::list<std::size_t> listed;
    for (std::size_t m = 0; m < visited.size(); ++m) {
        auto place = listed.begin();
        while (place != listed.end() && !keyPrecedes(visited[m], visited[*place])) {
            ++place;
        }
        listed.insert(place, m);
    }
    return std::vector<std::size_t>(listed.begin(), listed.end());
}

std::vector<MarkupId> literalReportOrder(const std::vector<std::pair<MarkupId, IMetaData2*>>& visits)
{
    std::list<std::pair<MarkupId, IMetaData2*>> listed;
    for (const auto& visit : visits) {
        auto place = listed.begin();
        while (place != listed.end() && !precedes(visit.second, place->second)) {
            ++place;
        }
        // Insertion goes before `place`, so end() appends, which also covers the empty list.
        listed.insert(place, visit);
    }
    std::vector<MarkupId> order;
    for (const auto& entry : listed) {
        order.push_back(entry.first);
    }
    return order;
}

} // namespace tessel::test
