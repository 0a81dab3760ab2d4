/*
 * Makes one report text from visited markups in three passes. The first has each markup's instance
 * push its properties into a single collector, which is emptied between markups, and moves the
 * wanted values into a Reading. The second gathers the order keys from the finished readings, and
 * the third appends the lines in the order that reportOrder gives. Type names come from the
 * module's resources, so a ModuleResources guard has to be alive while the report is made if it is
 * to show the names of the loaded resource library.
 */
#include "EarlierReport.h"

#include "Review.h"

#include "idmap/IdMapConstants.h"
#include "idmap/MarkupTypeNames.h"
#include "idmap/ReportOrder.h"
#include "idmap/TimestampOrder.h"
#include "metadata/ClockTexts.h"
#include "metadata/MarkupRecord.h"
#include "metadata/MetaDataConstants.h"
#include "objectframework/ObservablePropertiesProvider.h"
#include "objectframework/ObservableUtility.h"
#include "com/TesselModule.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXString.h"

#include <cwchar>
#include <optional>
#include <string_view>
#include <utility>

namespace tessel::bench {

namespace {

// The collector as it was: every property compared with each wanted name and category in turn.
class RecordFieldsAsBefore final : public ObjectFramework::ObservablePropertiesProvider {
public:
    // The order of `wanted` fixes the position of each field for operator[], so a caller that
    // indexes with the Field enum must list the properties in the enum's order.
    explicit RecordFieldsAsBefore(std::initializer_list<const record::Property*> wanted)
    {
        for (const record::Property* property : wanted) {
            fields_.push_back({KVXCore::KVXString(property->name), &record::categoryOfName(property->name), {}});
        }
        // Counts the fields still without a text. At zero, acceptProperty returns before it
        // compares anything.
        missing_ = fields_.size();
    }

    void clear()
    {
        // Only the texts go; the names and categories stay, so one collector can serve markup
        // after markup.
        for (Field& field : fields_) {
            field.text.reset();
        }
        missing_ = fields_.size();
    }

    std::optional<std::wstring>& operator[](std::size_t position) { return fields_[position].text; }

    // Takes a property into the first field that has no text yet and matches on both name and
    // category. The first such property wins, and a later one with the same name and category is
    // ignored.
    void acceptProperty(KVXToolkit::KVXProperty* property) override
    {
        if (missing_ == 0) {
            return;
        }
        for (Field& field : fields_) {
            if (!field.text && property->name() == field.name && property->category() == *field.category) {
                const wchar_t* const value = property->value();
                // A null value still counts as found and is kept as an empty text, because a
                // std::wstring must not be built from a null pointer.
                field.text.emplace(value ? value : L"");
                --missing_;
                return;
            }
        }
    }

private:
    struct Field {
        KVXCore::KVXString name;
        const KVXCore::KVXString* category;
        std::optional<std::wstring> text;
    };
    std::vector<Field> fields_;
    std::size_t missing_ = 0;
};

// Positions in the list that mapReportAsBefore gives to the collector. A change of order here
// needs the same change there, or values land in the wrong columns.
enum Field : std::size_t { Label, Created, Modified, DisplayType, Name, Version, Author, Status, History };

struct Reading {
    ReportOrderKey key;
    const std::wstring* typeName = nullptr;
    std::wstring label, name, version, author, created, status, modified, history;
};

// Moves the text out and leaves the field holding a moved-from string, so each field can be taken
// only once between two calls of clear(). A property that never arrived gives an empty text.
std::wstring taken(RecordFieldsAsBefore& fields, Field field)
{
    std::optional<std::wstring>& text = fields[field];
    return text ? std::move(*text) : std::wstring();
}

bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

// `month` must already be within 1 to 12, since it indexes the table. By the leap rule February
// has 29 days in 2000, which divides by 400, but 28 in 1900, which divides by 100 and not by 400.
int daysInMonth(int year, int month)
{
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Gives the display form of a stored stamp, or an empty text when the stamp is null, cannot be
// read, is out of range or cannot be converted.
std::wstring displayAsBefore(const wchar_t* stamp, const TIME_ZONE_INFORMATION& zone)
{
    // Parts that the scan does not reach stay zero. An empty stamp therefore fails the year test
    // below, while one that stops after the day passes as midnight.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::swscanf(stamp ? stamp : L"", metadata::kTimeStampFormat, &year, &month, &day, &hour, &minute, &second);
    // The month is tested before daysInMonth uses it as an index, and all the parts are tested
    // before the casts to WORD, which would silently wrap a negative or very large number.
    if (year < 1970 || !inRange(month, 1, 12) || !inRange(day, 1, daysInMonth(year, month)) || !inRange(hour, 0, 23) ||
        !inRange(minute, 0, 59) || !inRange(second, 0, 59)) {
        return {};
    }
    // The day of the week is left at 0, which SystemTimeToFileTime ignores. The way through
    // FILETIME and back yields the same moment with its weekday filled in.
    const SYSTEMTIME fields{
        static_cast<WORD>(year),   static_cast<WORD>(month),  0, static_cast<WORD>(day), static_cast<WORD>(hour),
        static_cast<WORD>(minute), static_cast<WORD>(second), 0};
    FILETIME moment;
    SYSTEMTIME utc;
    if (!SystemTimeToFileTime(&fields, &moment) || !FileTimeToSystemTime(&moment, &utc)) {
        return {};
    }
    ClockTextParts clocks;
    if (FAILED(formatClockTexts(utc, zone, clocks))) {
        return {};
    }
    std::wstring text;
    appendClockText(text, clocks.localDate, clocks.localTime, clocks.utcText);
    return text;
}

enum class Quoting { None, Quoted };

// Copies a value without its carriage returns and writes one mark for each pair of line feeds in a
// row, or for a single one. "a\n\nb" gives a, one mark, b; three line feeds give two marks.
void appendField(std::wstring& report, std::wstring_view value, Quoting quoting)
{
    bool unpairedLineFeed = false;
    for (const wchar_t character : value) {
        // Skipped without touching the flag, so "\r\n\r\n" counts as two line feeds in a row and
        // gives one mark.
        if (character == L'\r') {
            continue;
        }
        if (character == L'\n') {
            if (!unpairedLineFeed) {
                report += idmap::kLineBreakMark;
            }
            unpairedLineFeed = !unpairedLineFeed;
            continue;
        }
        unpairedLineFeed = false;
        // Inside a quoted field a quote is written twice, so a"b becomes a""b; in an unquoted
        // field it stays single.
        if (quoting == Quoting::Quoted && character == idmap::kQuote) {
            report += idmap::kQuote;
        }
        report += character;
    }
}

void appendQuoted(std::wstring& report, std::wstring_view value)
{
    report += idmap::kQuote;
    appendField(report, value, Quoting::Quoted);
    report += idmap::kQuote;
}

void appendLine(std::wstring& report, const Reading& reading, const std::optional<TIME_ZONE_INFORMATION>& zone)
{
    // Without a time zone both date columns stay empty, but the line is still written.
    const std::wstring created = zone ? displayAsBefore(reading.created.c_str(), *zone) : std::wstring();
    const std::wstring modified = zone ? displayAsBefore(reading.modified.c_str(), *zone) : std::wstring();
    const std::wstring& label = reading.label;
    // An empty name is replaced by the label, except in a record of the named version, where the
    // column stays empty.
    const bool nameFromLabel = reading.name.empty() && reading.version != idmap::kNamedRecordVersion;
    appendField(report, *reading.typeName, Quoting::None);
    report += idmap::kFieldSeparator;
    appendQuoted(report, label);
    report += idmap::kFieldSeparator;
    appendQuoted(report, nameFromLabel ? label : reading.name);
    report += idmap::kFieldSeparator;
    appendField(report, reading.author, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, created, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, reading.status, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, modified, Quoting::None);
    report += idmap::kFieldSeparator;
    report += idmap::kQuote;
    appendField(report, reading.history, Quoting::Quoted);
    report += idmap::kLineEnd;
}

} // namespace

ModuleResources::ModuleResources() : previous_(theModule().resourceHandle())
{
    // GetModuleHandleW finds only a library that is already loaded and adds no reference to it. If
    // there is none, the current handle stays in use and the destructor merely sets it again.
    if (const HMODULE loaded = GetModuleHandleW(L"QuiltworkViewerRes.dll")) {
        theModule().setResourceHandle(loaded);
    }
}

ModuleResources::~ModuleResources()
{
    theModule().setResourceHandle(previous_);
}

std::wstring mapReportAsBefore(const std::vector<MarkupVisit>& visits)
{
    MarkupTypeNames typeNames;
    const std::optional<TIME_ZONE_INFORMATION> zone = clockZone();
    const int offset = zone ? standardOffsetHours(*zone) : 0;
    RecordFieldsAsBefore fields({&record::kLabel, &record::kCreated, &record::kModified, &record::kDisplayType,
                                 &record::kName, &record::kVersion, &record::kAuthor, &record::kStatus,
                                 &record::kHistory});
    std::vector<Reading> readings;
    readings.reserve(visits.size());
    for (const MarkupVisit& visit : visits) {
        fields.clear();
        // A markup without an instance keeps its cleared fields, so it still gets a reading and a
        // line, with those values empty.
        if (TypedInstance* const instance = instanceOf(visit.metaData.Get())) {
            ObjectFramework::ObservableUtility().collectProperties(instance->observable(), &fields);
        }
        Reading& reading = readings.emplace_back();
        reading.label = taken(fields, Label);
        reading.created = taken(fields, Created);
        reading.modified = taken(fields, Modified);
        reading.key.created = timestampPoint(reading.created.c_str(), offset);
        reading.key.modified = timestampPoint(reading.modified.c_str(), offset);
        // Only the address of the name is kept, and it is read when the lines are written, so
        // typeNames has to outlive that loop.
        reading.typeName = &typeNames.nameOf(taken(fields, DisplayType));
        reading.name = taken(fields, Name);
        reading.version = taken(fields, Version);
        reading.author = taken(fields, Author);
        reading.status = taken(fields, Status);
        reading.history = taken(fields, History);
    }
    std::vector<ReportOrderKey> keys;
    keys.reserve(readings.size());
    for (Reading& reading : readings) {
        // The label is handed to the key only now, when every reading has been filled and the
        // vector no longer grows.
        reading.key.label = reading.label;
        keys.push_back(reading.key);
    }
    std::wstring report;
    // Keys and readings are filled in step, so a position in the one is the same markup in the
    // other.
    for (const std::size_t position : reportOrder(keys)) {
        Reading& reading = readings[position];
        appendLine(report, reading, zone);
    }
    return report;
}

} // namespace tessel::bench
