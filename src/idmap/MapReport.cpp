#include "idmap/MapReport.h"

#include "idmap/DisplayTimestamp.h"
#include "idmap/MarkupTypeNames.h"
#include "idmap/ReportLine.h"
#include "idmap/ReportOrder.h"
#include "idmap/TimeZone.h"
#include "idmap/TimestampOrder.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <optional>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// What a markup gives the report: its place in the order and, when it answers IMetaData3, its line.
struct MarkupReading {
    ReportOrderKey key;
    std::optional<std::wstring> line;
};

// The value of a text getter; a getter that fails gives the empty text, one that
// ran out of memory ends the report.
template <class Getter>
std::wstring textOf(Getter&& get)
{
    ScopedBstr value;
    const HRESULT read = get(value.receive());
    throwIfOutOfMemory(read);
    if (FAILED(read)) {
        return {};
    }
    return std::wstring(value.c_str(), value.length());
}

// What the report reads with, once for all markups.
struct ReportSetting {
    MarkupTypeNames typeNames;
    std::optional<TIME_ZONE_INFORMATION> zone = currentTimeZone();
    int standardOffsetHours = zone ? tessel::standardOffsetHours(*zone) : 0;
};

std::wstring shown(const std::wstring& stamp, const ReportSetting& setting)
{
    return setting.zone ? displayTimestamp(stamp.c_str(), *setting.zone) : std::wstring();
}

MarkupReading readMarkup(IMetaData2* metaData, const ReportSetting& setting)
{
    MarkupReading reading;
    reading.key.label = textOf([&](BSTR* out) { return metaData->get_Label(out); });
    const std::wstring created = textOf([&](BSTR* out) { return metaData->get_created(out); });
    const std::wstring modified = textOf([&](BSTR* out) { return metaData->get_modified(out); });
    reading.key.created = timestampPoint(created.c_str(), setting.standardOffsetHours);
    reading.key.modified = timestampPoint(modified.c_str(), setting.standardOffsetHours);

    ComPtr<IMetaData3> described;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&described)))) {
        return reading;
    }
    ScopedBstr displayType;
    const HRESULT typeRead = described->get_displayType(displayType.receive());
    throwIfOutOfMemory(typeRead);
    if (FAILED(typeRead)) {
        displayType.reset();
    }
    ReportFields fields;
    fields.typeName = setting.typeNames.nameOf(displayType.get());
    fields.label = reading.key.label;
    fields.name = textOf([&](BSTR* out) { return described->get_Name(out); });
    fields.version = textOf([&](BSTR* out) { return described->get_version(out); });
    fields.author = textOf([&](BSTR* out) { return described->get_author(out); });
    fields.created = shown(created, setting);
    fields.status = textOf([&](BSTR* out) { return described->get_Status(out); });
    fields.modified = shown(modified, setting);
    fields.history = textOf([&](BSTR* out) { return described->get_history(out); });
    reading.line = reportLine(fields);
    return reading;
}

} // namespace

MapReport buildMapReport(const std::vector<MarkupVisit>& visits)
{
    const ReportSetting setting;
    std::vector<ReportOrderKey> keys;
    keys.reserve(visits.size());
    std::vector<std::optional<std::wstring>> lines;
    lines.reserve(visits.size());
    for (const MarkupVisit& visit : visits) {
        MarkupReading reading = readMarkup(visit.metaData.Get(), setting);
        keys.push_back(std::move(reading.key));
        lines.push_back(std::move(reading.line));
    }

    MapReport report;
    report.order.reserve(visits.size());
    for (const std::size_t position : reportOrder(keys)) {
        report.order.push_back(visits[position].id);
        if (const auto& line = lines[position]) {
            report.text += *line;
        }
    }
    return report;
}

} // namespace tessel
