/*
 * Measures the map report in two ways over the same metadata objects. ReportFloor reads everything
 * through the COM getters in its constructor and keeps it, so that text() can be called repeatedly
 * and only orders and writes. reportStages instead goes the whole way once, from records read into
 * a shared buffer to finished lines, and times each step. Its steps must run in sequence, because
 * each works on the spans, stamps or order that an earlier one left. Both end in appendReportLine.
 */
#include "ReportFloor.h"

#include "idmap/MarkupTypeNames.h"
#include "idmap/ReportLine.h"
#include "idmap/TimestampOrder.h"
#include "metadata/CMetaData.h"
#include "metadata/ClockTexts.h"
#include "metadata/IMetaDataObject.h"
#include "metadata/RecordFields.h"
#include "com/Scoped.h"

#include <wrl/client.h>

#include <chrono>
#include <optional>

namespace tessel::bench {

namespace {

// Calls the getter passed as a member pointer, so one helper serves every text column. A failed
// getter gives an empty text, the same as an empty value.
std::wstring textOf(IMetaData3* metaData, HRESULT (STDMETHODCALLTYPE IMetaData3::*getter)(BSTR*))
{
    ScopedBstr value;
    if (FAILED((metaData->*getter)(value.receive()))) {
        return {};
    }
    return std::wstring(value.c_str(), value.length());
}

// Runs the work once on the calling thread and gives the elapsed time with its fraction, by a
// clock that is never set back.
template <class Work>
double milliseconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int offsetHours(const std::optional<TIME_ZONE_INFORMATION>& zone)
{
    return zone ? standardOffsetHours(*zone) : 0;
}

// FieldCount must stay last: it is the number of fields and so the stride of the span table in
// reportStages. The others must keep the order of the property list given to RecordFields there.
enum Field : std::size_t { Label, Created, Modified, DisplayType, Name, Version, Author, Status, History, FieldCount };

} // namespace

ReportFloor::ReportFloor(const std::vector<IMetaData2*>& visits)
{
    const std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
    const int offset = offsetHours(zone);
    // Stays empty when the time zone cannot be had. The stamps are then still read for the order,
    // with offset 0, but their display texts remain empty.
    std::optional<StampDisplay> display;
    if (zone) {
        display.emplace(*zone);
    }
    MarkupTypeNames typeNames;
    keys_.reserve(visits.size());
    records_.reserve(visits.size());
    for (IMetaData2* const visit : visits) {
        Microsoft::WRL::ComPtr<IMetaData3> metaData;
        visit->QueryInterface(IID_PPV_ARGS(&metaData));
        ReportOrderKey& key = keys_.emplace_back();
        Record& record = records_.emplace_back();
        record.label = textOf(metaData.Get(), &IMetaData3::get_Label);
        const std::wstring created = textOf(metaData.Get(), &IMetaData3::get_created);
        const std::wstring modified = textOf(metaData.Get(), &IMetaData3::get_modified);
        // One reading yields both the point for the order and the fields for the display text, so
        // the stamp is not parsed a second time.
        const StampReading createdStamp = readStamp(created.c_str(), offset);
        const StampReading modifiedStamp = readStamp(modified.c_str(), offset);
        key.created = createdStamp.point;
        key.modified = modifiedStamp.point;
        if (display) {
            display->append(created.c_str(), createdStamp.fields, record.created);
            display->append(modified.c_str(), modifiedStamp.fields, record.modified);
        }
        record.typeName = typeNames.nameOf(textOf(metaData.Get(), &IMetaData3::get_displayType));
        record.name = textOf(metaData.Get(), &IMetaData3::get_Name);
        record.version = textOf(metaData.Get(), &IMetaData3::get_version);
        record.author = textOf(metaData.Get(), &IMetaData3::get_author);
        record.status = textOf(metaData.Get(), &IMetaData3::get_Status);
        record.history = textOf(metaData.Get(), &IMetaData3::get_history);
    }
    // The records stay where they are from now on.
    for (std::size_t at = 0; at < records_.size(); ++at) {
        keys_[at].label = records_[at].label;
    }
}

std::wstring ReportFloor::text() const
{
    const std::vector<std::size_t> order = reportOrder(keys_);
    std::size_t room = 0;
    for (std::size_t at = 0; at < records_.size(); ++at) {
        const Record& record = records_[at];
        // An estimate that spares the buffer from growing while lines are written. The label
        // counts twice because it may also stand in the name column, and 16 allows for the
        // characters between the fields. A line that needs more, for instance through doubled
        // quotes, just makes the string grow.
        room += 16 + record.typeName.size() + 2 * keys_[at].label.size() + record.name.size() + record.author.size() +
                record.created.size() + record.status.size() + record.modified.size() + record.history.size();
    }
    std::wstring report;
    report.reserve(room);
    for (const std::size_t at : order) {
        const Record& record = records_[at];
        appendReportLine(report,
                         ReportFields{record.typeName, keys_[at].label, record.name, record.version, record.author,
                                      record.created, record.status, record.modified, record.history});
    }
    return report;
}

// Times each stage once, in the order in which the report needs them. What is only preparation,
// such as sizing the vectors, stays outside the timed work.
ReportStages reportStages(const std::vector<IMetaData2*>& visits)
{
    ReportStages stages;
    const std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
    const int offset = offsetHours(zone);
    const RecordFields fields({&record::kLabel, &record::kCreated, &record::kModified, &record::kDisplayType,
                               &record::kName, &record::kVersion, &record::kAuthor, &record::kStatus,
                               &record::kHistory});
    std::wstring texts;
    // One row of FieldCount spans for each markup: the Status (7) of markup 2 is at 2 * 9 + 7 =
    // 25.
    std::vector<TextSpan> spans(visits.size() * FieldCount);
    stages.read = milliseconds([&] {
        for (std::size_t at = 0; at < visits.size(); ++at) {
            Microsoft::WRL::ComPtr<IMetaDataObject> own;
            // An object without this interface leaves its row of spans as constructed, and the
            // markup still passes through the later stages.
            if (SUCCEEDED(visits[at]->QueryInterface(IID_PPV_ARGS(&own)))) {
                own->metaDataObject()->readRecord(fields, texts, &spans[at * FieldCount]);
            }
        }
    });
    // Looks a field up in `texts`, so it is of use only after the read stage has filled that
    // buffer, which must not change afterwards.
    const auto span = [&](std::size_t at, Field field) { return spans[at * FieldCount + field].in(texts); };
    std::vector<ReportOrderKey> keys(visits.size());
    std::vector<StampReading> created(visits.size());
    std::vector<StampReading> modified(visits.size());
    stages.stamps = milliseconds([&] {
        for (std::size_t at = 0; at < visits.size(); ++at) {
            created[at] = readStamp(span(at, Created), offset);
            modified[at] = readStamp(span(at, Modified), offset);
            keys[at].label = span(at, Label);
            keys[at].created = created[at].point;
            keys[at].modified = modified[at].point;
        }
    });
    std::vector<std::size_t> order;
    stages.order = milliseconds([&] { order = reportOrder(keys); });
    // The display texts in one buffer, as the report makes them in two that every line uses again.
    std::wstring shownTexts;
    // Two spans for each markup, created at the even place and modified at the odd one: markup 3
    // has 6 and 7.
    std::vector<TextSpan> shown(2 * visits.size());
    const auto display = [&](StampDisplay& clock, const StampReading& stamp, TextSpan& span) {
        const std::size_t start = shownTexts.size();
        clock.append(nullptr, stamp.fields, shownTexts);
        // The span is a start and a length, not a pointer, so it stays right when a later append
        // makes the buffer move. The length is what the append added.
        span = TextSpan{start, shownTexts.size() - start, true};
    };
    // Without a time zone this stage is skipped: its time stays 0 and the lines get the spans as
    // constructed.
    if (zone) {
        StampDisplay clock(*zone);
        stages.display = milliseconds([&] {
            // Goes in report order, as the lines do, but files each span under the markup's
            // visiting position, where the line stage looks for it.
            for (const std::size_t at : order) {
                display(clock, created[at], shown[2 * at]);
                display(clock, modified[at], shown[2 * at + 1]);
            }
        });
    }
    MarkupTypeNames typeNames;
    std::wstring report;
    // This figure also holds the type name lookups and the growth of `report`, which gets no room
    // beforehand. The text itself is dropped at the end.
    stages.lines = milliseconds([&] {
        for (const std::size_t at : order) {
            appendReportLine(report,
                             ReportFields{typeNames.nameOf(span(at, DisplayType)), keys[at].label, span(at, Name),
                                          span(at, Version), span(at, Author), shown[2 * at].in(shownTexts),
                                          span(at, Status), shown[2 * at + 1].in(shownTexts), span(at, History)});
        }
    });
    return stages;
}

} // namespace tessel::bench
