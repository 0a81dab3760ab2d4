#include "idmap/MapReport.h"

#include "idmap/DisplayTimestamp.h"
#include "idmap/MarkupTypeNames.h"
#include "idmap/ReportLine.h"
#include "idmap/ReportOrder.h"
#include "idmap/TimeZone.h"
#include "idmap/TimestampOrder.h"
#include "metadata/CMetaData.h"
#include "metadata/IMetaDataObject.h"
#include "metadata/RecordFields.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <optional>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// What a markup gives the report: its place in the order and, when it answers IMetaData3, the
// texts of its line, which is written once the order is known. A read that fails gives the
// empty text.
struct MarkupReading {
    ReportOrderKey key;
    bool hasLine = false;
    const std::wstring* typeName = nullptr;
    std::wstring name;
    std::wstring version;
    std::wstring author;
    std::wstring created;
    std::wstring status;
    std::wstring modified;
    std::wstring history;
    StampReading createdStamp;
    StampReading modifiedStamp;
};

// What the report reads with, once for all markups.
struct ReportSetting {
    MarkupTypeNames typeNames;
    std::optional<TIME_ZONE_INFORMATION> zone = currentTimeZone();
    int standardOffsetHours = zone ? tessel::standardOffsetHours(*zone) : 0;
};

void placeInOrder(MarkupReading& reading, const ReportSetting& setting)
{
    reading.createdStamp = readStamp(reading.created.c_str(), setting.standardOffsetHours);
    reading.modifiedStamp = readStamp(reading.modified.c_str(), setting.standardOffsetHours);
    reading.key.created = reading.createdStamp.point;
    reading.key.modified = reading.modifiedStamp.point;
}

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

// A metadata object of another maker, read through its getters.
MarkupReading readByGetters(IMetaData2* metaData, ReportSetting& setting)
{
    MarkupReading reading;
    reading.key.label = textOf([&](BSTR* out) { return metaData->get_Label(out); });
    reading.created = textOf([&](BSTR* out) { return metaData->get_created(out); });
    reading.modified = textOf([&](BSTR* out) { return metaData->get_modified(out); });
    placeInOrder(reading, setting);

    ComPtr<IMetaData3> described;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&described)))) {
        return reading;
    }
    reading.hasLine = true;
    reading.typeName = &setting.typeNames.nameOf(textOf([&](BSTR* out) { return described->get_displayType(out); }));
    reading.name = textOf([&](BSTR* out) { return described->get_Name(out); });
    reading.version = textOf([&](BSTR* out) { return described->get_version(out); });
    reading.author = textOf([&](BSTR* out) { return described->get_author(out); });
    reading.status = textOf([&](BSTR* out) { return described->get_Status(out); });
    reading.history = textOf([&](BSTR* out) { return described->get_history(out); });
    return reading;
}

std::wstring taken(RecordFields& fields, const record::Property& property)
{
    std::optional<std::wstring>& text = fields[property];
    return text ? std::move(*text) : std::wstring();
}

// One of the module's own metadata objects, read from one collection of its instance's
// properties. Nothing can change between the reads of one report, so this gives the texts that
// the getters would.
MarkupReading readOwn(CMetaData& metaData, RecordFields& fields, ReportSetting& setting)
{
    metaData.readRecord(fields);
    MarkupReading reading;
    reading.key.label = taken(fields, record::kLabel);
    reading.created = taken(fields, record::kCreated);
    reading.modified = taken(fields, record::kModified);
    placeInOrder(reading, setting);
    reading.hasLine = true;
    reading.typeName = &setting.typeNames.nameOf(taken(fields, record::kDisplayType));
    reading.name = taken(fields, record::kName);
    reading.version = taken(fields, record::kVersion);
    reading.author = taken(fields, record::kAuthor);
    reading.status = taken(fields, record::kStatus);
    reading.history = taken(fields, record::kHistory);
    return reading;
}

// The record fields are toolkit texts: they are made at the first of the module's own metadata
// objects, which exist only once the toolkit is reached, so that a report over metadata objects
// of the host's own making needs no toolkit.
MarkupReading readMarkup(IMetaData2* metaData, std::optional<RecordFields>& fields, ReportSetting& setting)
{
    ComPtr<IMetaDataObject> own;
    if (SUCCEEDED(metaData->QueryInterface(IID_PPV_ARGS(&own)))) {
        if (!fields) {
            fields.emplace(RecordFields::reported());
        }
        return readOwn(*own->metaDataObject(), *fields, setting);
    }
    return readByGetters(metaData, setting);
}

// Writes the lines into one report: the display texts of each line are made in two buffers
// that every line uses again.
class LineWriter {
public:
    explicit LineWriter(const ReportSetting& setting)
    {
        if (setting.zone) {
            display_.emplace(*setting.zone);
        }
    }

    void append(std::wstring& report, const MarkupReading& reading)
    {
        shown(reading.created, reading.createdStamp, created_);
        shown(reading.modified, reading.modifiedStamp, modified_);
        ReportFields line;
        line.typeName = *reading.typeName;
        line.label = reading.key.label;
        line.name = reading.name;
        line.version = reading.version;
        line.author = reading.author;
        line.created = created_;
        line.status = reading.status;
        line.modified = modified_;
        line.history = reading.history;
        appendReportLine(report, line);
    }

private:
    void shown(const std::wstring& stamp, const StampReading& reading, std::wstring& text)
    {
        text.clear();
        if (display_) {
            display_->append(stamp.c_str(), reading, text);
        }
    }

    std::optional<StampDisplay> display_;
    std::wstring created_;
    std::wstring modified_;
};

// Room for a line's texts as they stand, its separators and quotes and two display texts of
// common length, so that the report is mostly written without growing.
constexpr std::size_t kLineRoom = 128;

std::size_t roomFor(const std::vector<MarkupReading>& readings)
{
    std::size_t room = 0;
    for (const MarkupReading& reading : readings) {
        if (reading.hasLine) {
            room += kLineRoom + reading.typeName->size() + 2 * reading.key.label.size() + reading.name.size() +
                    reading.author.size() + reading.status.size() + reading.history.size();
        }
    }
    return room;
}

} // namespace

MapReport buildMapReport(const std::vector<MarkupVisit>& visits)
{
    ReportSetting setting;
    std::optional<RecordFields> fields;
    std::vector<MarkupReading> readings;
    readings.reserve(visits.size());
    for (const MarkupVisit& visit : visits) {
        readings.push_back(readMarkup(visit.metaData.Get(), fields, setting));
    }
    std::vector<ReportOrderKey> keys;
    keys.reserve(readings.size());
    for (MarkupReading& reading : readings) {
        keys.push_back(std::move(reading.key));
    }
    const std::vector<std::size_t> order = reportOrder(keys);

    MapReport report;
    report.order.reserve(visits.size());
    for (std::size_t position = 0; position < readings.size(); ++position) {
        readings[position].key = std::move(keys[position]);
    }
    report.text.reserve(roomFor(readings));
    LineWriter writer(setting);
    for (const std::size_t position : order) {
        report.order.push_back(visits[position].id);
        const MarkupReading& reading = readings[position];
        if (reading.hasLine) {
            writer.append(report.text, reading);
        }
    }
    return report;
}

} // namespace tessel
