#include "LiteralReportOrder.h"

#include "idmap/TimestampOrder.h"
#include "com/Scoped.h"

#include <list>
#include <string>

namespace tessel::test {

namespace {

template <class Getter>
ScopedBstr textOf(Getter&& get)
{
    ScopedBstr text;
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

} // namespace

std::vector<MarkupId> literalReportOrder(const std::vector<std::pair<MarkupId, IMetaData2*>>& visits)
{
    std::list<std::pair<MarkupId, IMetaData2*>> listed;
    for (const auto& visit : visits) {
        auto place = listed.begin();
        while (place != listed.end() && !precedes(visit.second, place->second)) {
            ++place;
        }
        listed.insert(place, visit);
    }
    std::vector<MarkupId> order;
    for (const auto& entry : listed) {
        order.push_back(entry.first);
    }
    return order;
}

} // namespace tessel::test
