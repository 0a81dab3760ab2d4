#include "idmap/MapReport.h"

#include "idmap/MarkupTypeNames.h"
#include "idmap/ReportLine.h"
#include "idmap/ReportOrder.h"
#include "idmap/TimestampOrder.h"
#include "metadata/CMetaData.h"
#include "metadata/ClockTexts.h"
#include "metadata/IMetaDataObject.h"
#include "metadata/RecordFields.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <array>
#include <optional>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// What a markup gives the report: its place in the order and, when it answers IMetaData3, the
// texts of its line, which is written once the order is known. The texts stand in the report's
// one buffer of read texts; a read that fails gives the empty text.
struct MarkupReading {
    ReportOrderKey key;
    TextSpan label;
    bool hasLine = false;
    const std::wstring* typeName = nullptr;
    TextSpan name;
    TextSpan version;
    TextSpan author;
    TextSpan created;
    TextSpan status;
    TextSpan modified;
    TextSpan history;
    StampReading createdStamp;
    StampReading modifiedStamp;
};

// What the report reads with, once for all markups.
struct ReportSetting {
    MarkupTypeNames typeNames;
    std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
    int standardOffsetHours = zone ? tessel::standardOffsetHours(*zone) : 0;
    // The texts read of every markup, one after the other.
    std::wstring texts;
};

void placeInOrder(MarkupReading& reading, const ReportSetting& setting)
{
    reading.createdStamp = readStamp(reading.created.in(setting.texts), setting.standardOffsetHours);
    reading.modifiedStamp = readStamp(reading.modified.in(setting.texts), setting.standardOffsetHours);
    reading.key.created = reading.createdStamp.point;
    reading.key.modified = reading.modifiedStamp.point;
}

// The value of a text getter appended to the report's texts; a getter that fails gives the empty
// text, one that ran out of memory ends the report.
template <class Getter>
TextSpan textOf(ReportSetting& setting, Getter&& get)
{
    ScopedBstr value;
    const HRESULT read = get(value.receive());
    throwIfOutOfMemory(read);
    if (FAILED(read)) {
        return {};
    }
    const std::size_t start = setting.texts.size();
    setting.texts.append(value.c_str(), value.length());
    return TextSpan{start, value.length(), true};
}

// A metadata object of another maker, read through its getters.
MarkupReading readByGetters(IMetaData2* metaData, ReportSetting& setting)
{
    MarkupReading reading;
    reading.label = textOf(setting, [&](BSTR* out) { return metaData->get_Label(out); });
    reading.created = textOf(setting, [&](BSTR* out) { return metaData->get_created(out); });
    reading.modified = textOf(setting, [&](BSTR* out) { return metaData->get_modified(out); });
    placeInOrder(reading, setting);

    ComPtr<IMetaData3> described;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&described)))) {
        return reading;
    }
    reading.hasLine = true;
    const TextSpan displayType = textOf(setting, [&](BSTR* out) { return described->get_displayType(out); });
    reading.typeName = &setting.typeNames.nameOf(displayType.in(setting.texts));
    reading.name = textOf(setting, [&](BSTR* out) { return described->get_Name(out); });
    reading.version = textOf(setting, [&](BSTR* out) { return described->get_version(out); });
    reading.author = textOf(setting, [&](BSTR* out) { return described->get_author(out); });
    reading.status = textOf(setting, [&](BSTR* out) { return described->get_Status(out); });
    reading.history = textOf(setting, [&](BSTR* out) { return described->get_history(out); });
    return reading;
}

// The record fields a line shows, as the schema marks them, and where each stands among them.
struct LineFields {
    RecordFields fields = RecordFields::reported();
    std::size_t label = fields.positionOf(record::kLabel);
    std::size_t created = fields.positionOf(record::kCreated);
    std::size_t modified = fields.positionOf(record::kModified);
    std::size_t displayType = fields.positionOf(record::kDisplayType);
    std::size_t name = fields.positionOf(record::kName);
    std::size_t version = fields.positionOf(record::kVersion);
    std::size_t author = fields.positionOf(record::kAuthor);
    std::size_t status = fields.positionOf(record::kStatus);
    std::size_t history = fields.positionOf(record::kHistory);
};

// One of the module's own metadata objects, each field read by name from its instance. Nothing
// can change between the reads of one report, so this gives the texts that the getters would.
MarkupReading readOwn(CMetaData& metaData, const LineFields& line, ReportSetting& setting)
{
    std::array<TextSpan, record::kFieldCount> spans;
    metaData.readRecord(line.fields, setting.texts, spans.data());
    MarkupReading reading;
    reading.label = spans[line.label];
    reading.created = spans[line.created];
    reading.modified = spans[line.modified];
    placeInOrder(reading, setting);
    reading.hasLine = true;
    reading.typeName = &setting.typeNames.nameOf(spans[line.displayType].in(setting.texts));
    reading.name = spans[line.name];
    reading.version = spans[line.version];
    reading.author = spans[line.author];
    reading.status = spans[line.status];
    reading.history = spans[line.history];
    return reading;
}

// The record fields are toolkit texts: they are made at the first of the module's own metadata
// objects, which exist only once the toolkit is reached, so that a report over metadata objects
// of the host's own making needs no toolkit.
MarkupReading readMarkup(IMetaData2* metaData, std::optional<LineFields>& fields, ReportSetting& setting)
{
    ComPtr<IMetaDataObject> own;
    if (SUCCEEDED(metaData->QueryInterface(IID_PPV_ARGS(&own)))) {
        if (!fields) {
            fields.emplace();
        }
        return readOwn(*own->metaDataObject(), *fields, setting);
    }
    return readByGetters(metaData, setting);
}

// Writes the lines into one report: the display texts of each line are made in two buffers
// that every line uses again.
class LineWriter {
public:
    explicit LineWriter(const ReportSetting& setting) : texts_(setting.texts)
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
        line.name = reading.name.in(texts_);
        line.version = reading.version.in(texts_);
        line.author = reading.author.in(texts_);
        line.created = created_;
        line.status = reading.status.in(texts_);
        line.modified = modified_;
        line.history = reading.history.in(texts_);
        appendReportLine(report, line);
    }

private:
    void shown(const TextSpan& stamp, const StampReading& reading, std::wstring& text)
    {
        text.clear();
        if (!display_) {
            return;
        }
        if (reading.fields) {
            display_->append(nullptr, reading.fields, text);
        } else {
            display_->append(std::wstring(stamp.in(texts_)).c_str(), reading.fields, text);
        }
    }

    const std::wstring& texts_;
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
            room += kLineRoom + reading.typeName->size() + 2 * reading.key.label.size() + reading.name.length +
                    reading.author.length + reading.status.length + reading.history.length;
        }
    }
    return room;
}

} // namespace

MapReport buildMapReport(const std::vector<MarkupVisit>& visits)
{
    ReportSetting setting;
    std::optional<LineFields> fields;
    std::vector<MarkupReading> readings;
    readings.reserve(visits.size());
    for (const MarkupVisit& visit : visits) {
        readings.push_back(readMarkup(visit.metaData.Get(), fields, setting));
    }
    // The texts stay where they are from now on.
    std::vector<ReportOrderKey> keys;
    keys.reserve(readings.size());
    for (MarkupReading& reading : readings) {
        reading.key.label = reading.label.in(setting.texts);
        keys.push_back(reading.key);
    }
    const std::vector<std::size_t> order = reportOrder(keys);

    MapReport report;
    report.order.reserve(visits.size());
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
