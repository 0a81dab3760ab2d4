// Web annotations read back into markups.
#include "report/AnnotationImport.h"

#include "console/Failures.h"
#include "console/Text.h"
#include "document/RecordProperties.h"
#include "report/AnnotationExport.h"

#include <nlohmann/json.hpp>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace demo {

namespace {

using json = nlohmann::json;

// A list of annotations, an annotation, a body or target, a creator: nothing deeper.
constexpr int kDeepestNesting = 6;
// What a markup made from another tool's annotation shows as, and the record version it is written as.
constexpr wchar_t kForeignDisplayType[] = L"Text";
constexpr wchar_t kRecordVersion[] = L"2.1";
// The status of another tool's annotation that has no assessing body.
constexpr wchar_t kNoStatus[] = L"<None>";

// Ends the import with a DocumentError that starts with the place in the file, as in
// "annotations[2].body[0].format: expected text/plain".
[[noreturn]] void refuse(const std::wstring& where, const std::wstring& what)
{
    throw DocumentError(where + L": " + what);
}

std::wstring textOf(const json& value, const std::wstring& where)
{
    // Checked first because get_ref throws the JSON library's own exception for another type, and
    // readAnnotations turns those into a DocumentError only while parsing.
    if (!value.is_string()) {
        refuse(where, L"expected a text");
    }
    return fromUtf8(value.get_ref<const std::string&>());
}

// Whether the node's type is the one named, or a list that holds it.
bool hasType(const json& node, const char* type)
{
    const auto found = node.find("type");
    if (found == node.end()) {
        return false;
    }
    if (found->is_array()) {
        return std::find(found->begin(), found->end(), type) != found->end();
    }
    return *found == type;
}

// The value as a list: a single value is a list of one.
std::vector<const json*> listOf(const json& value)
{
    // The pointers lead into the given value, which has to outlive the list.
    std::vector<const json*> items;
    if (value.is_array()) {
        for (const json& item : value) {
            items.push_back(&item);
        }
    } else {
        items.push_back(&value);
    }
    return items;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian), for years from 1 on.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before. For 1970-01-01 this gives year 1969, era 4 and year 369
    // of the era.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = year / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May, 306 for January.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 the day of the era is 135080, and 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + dayOfEra - 719468;
}

// The stored stamp of a day since 1970-01-01 (from 0000-03-01 on) and a time within it.
std::wstring civilFromDays(std::int64_t days, std::int64_t secondOfDay, unsigned milliseconds)
{
    // Reverses daysFromCivil step by step. The sum must not be negative, because the division
    // below rounds towards zero and would pick the wrong era.
    days += 719468;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, the
    // corrections give 146096 - 100 + 4 - 1 = 145999, hence year 399; without the last term it
    // would be 146000 and year 400, which the era does not have.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // Back from months counted from March: 0 to 9 are March to December, 10 and 11 are January and
    // February, which belong to the next calendar year.
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    wchar_t text[64];
    std::swprintf(text, 64, L"%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03u", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60), milliseconds);
    return text;
}

// A date-time of the model (a zone, the calendar checked) as the record's stored
// stamp (UTC, milliseconds); nothing for any other text.
std::optional<std::wstring> storedStamp(const std::wstring& text)
{
    // YYYY-MM-DDTHH:MM:SS, a fraction or none, then Z or +HH:MM / -HH:MM.
    if (text.size() < 20 || text[4] != L'-' || text[7] != L'-' || text[10] != L'T' || text[13] != L':' ||
        text[16] != L':') {
        return std::nullopt;
    }
    const std::wstring clock = text.substr(0, 19);
    std::size_t at = 19;
    unsigned milliseconds = 0;
    if (at < text.size() && text[at] == L'.') {
        std::size_t digits = 0;
        for (++at; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at, ++digits) {
            // Digits after the third are dropped, not rounded: ".9996" stays 999 and cannot carry
            // into the next second.
            if (digits < 3) {
                milliseconds = milliseconds * 10 + static_cast<unsigned>(text[at] - L'0');
            }
        }
        if (digits == 0) {
            return std::nullopt;
        }
        // Fills up a short fraction, so ".5" becomes 500 milliseconds and not 5.
        for (; digits < 3; ++digits) {
            milliseconds *= 10;
        }
    }
    int offsetMinutes = 0;
    const std::wstring zone = text.substr(at);
    if (zone != L"Z") {
        // The hours and minutes of the offset are checked by setting them into a stamp as its
        // clock: "+05:30" is tested as 2000-01-01T05:30:00.000. The arithmetic below relies on
        // their being digits.
        if (zone.size() != 6 || (zone[0] != L'+' && zone[0] != L'-') || zone[3] != L':' ||
            !record::isStoredStamp(L"2000-01-01T" + zone.substr(1, 2) + L":" + zone.substr(4, 2) + L":00.000")) {
            return std::nullopt;
        }
        // "+05:30" gives 330 minutes, "-05:30" gives -330.
        offsetMinutes = ((zone[1] - L'0') * 10 + (zone[2] - L'0')) * 60 + (zone[4] - L'0') * 10 + (zone[5] - L'0');
        offsetMinutes = zone[0] == L'-' ? -offsetMinutes : offsetMinutes;
    }
    // Has to come before the numbers are taken out, since std::stoi throws on a text without
    // digits.
    if (!record::isStoredStamp(clock + L".000")) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t from, std::size_t length) { return std::stoi(clock.substr(from, length)); };
    // The offset is what local time is ahead of UTC, so it is subtracted:
    // 2024-01-01T00:30:00+01:00 becomes 23:30 on 2023-12-31.
    const std::int64_t seconds = daysFromCivil(number(0, 4), number(5, 2), number(8, 2)) * 86400 +
                                 std::int64_t{number(11, 2)} * 3600 + std::int64_t{number(14, 2)} * 60 + number(17, 2) -
                                 std::int64_t{offsetMinutes} * 60;
    // Rounds down for times before 1970 too. One second before the epoch, -1, gives day -1 and
    // second 86399 of that day; plain division would give day 0 and a negative time.
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    std::wstring stored = civilFromDays(days, seconds - days * 86400, milliseconds);
    // The shift to UTC can leave the four-digit years: 9999-12-31T23:30:00-01:00 falls in the year
    // 10000, whose text is one character too long.
    if (!record::isStoredStamp(stored)) {
        return std::nullopt;
    }
    return stored;
}

std::wstring nowStamp()
{
    // GetSystemTime answers in UTC, which is what a stored stamp holds; the local time would be
    // wrong by the zone's offset.
    SYSTEMTIME now;
    GetSystemTime(&now);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02uT%02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

std::string recordField(const char* name)
{
    return std::string(kRecordPrefix) + ":" + name;
}

// The record of one annotation, its fields gathered as they are read.
struct Record {
    // Decoded from the annotation's id when that is an instance URN; otherwise empty until
    // document() hands out a fresh one.
    std::wstring instanceId;
    // Set when the id is an instance URN. Such a record keeps its instance id, gets no default
    // fields and has its comments joined unchanged.
    bool ours = false;
    // The keys are views and own no text, so only the record:: constants may be used as keys,
    // never a name built on the spot.
    std::map<std::wstring_view, std::wstring> fields;
    // The annotation id that its target names, for a reply; resolved once every annotation is read.
    std::wstring targetAnnotation;
    // The texts of the commenting, replying and questioning bodies, in their order; instanceOf
    // makes the history from them.
    std::vector<std::wstring> comments;
    // The markup id that export wrote, if any.
    std::optional<MarkupId> markupId;
};

// Works in two stages: readAnnotation gathers each annotation into records_ and its id into ids_,
// then document() hands out the missing ids and turns the records into instances. What depends on
// other annotations waits for the second stage. A reader serves one file, as its lists are not
// cleared.
class AnnotationReader {
public:
    explicit AnnotationReader(std::int64_t firstFreeNumber) : nextNumber_(firstFreeNumber) {}

    StoredDocument read(const json& whole)
    {
        if (!whole.is_array() && !whole.is_object()) {
            refuse(L"the file", L"expected an annotation or a list of annotations");
        }
        const std::vector<const json*> annotations = listOf(whole);
        for (std::size_t at = 0; at < annotations.size(); ++at) {
            records_.push_back(readAnnotation(*annotations[at], L"annotations[" + std::to_wstring(at) + L"]"));
        }
        // Only now can targets be resolved, because a reply may stand before the annotation it
        // answers.
        return document();
    }

private:
    // Reads one annotation strictly: a field that has no place in a markup is refused, so nothing
    // of the annotation itself is dropped unnoticed.
    Record readAnnotation(const json& annotation, const std::wstring& where)
    {
        if (!annotation.is_object()) {
            refuse(where, L"expected an annotation (an object)");
        }
        if (!hasType(annotation, "Annotation")) {
            refuse(where + L".type", L"expected \"Annotation\"");
        }
        Record record;
        // Each optional field is looked for with contains first, because operator[] on a const
        // object requires the key to exist.
        const std::wstring id = annotation.contains("id") ? textOf(annotation["id"], where + L".id") : std::wstring();
        if (id.starts_with(kInstanceUrn)) {
            const std::optional<std::wstring> instanceId = percentDecoded(toUtf8(id.substr(kInstanceUrn.size())));
            if (!instanceId || instanceId->empty()) {
                refuse(where + L".id", L"expected a percent-encoded instance id after " + std::wstring(kInstanceUrn));
            }
            record.instanceId = *instanceId;
            record.ours = true;
        }
        // The record is appended after this returns, so the present size of records_ is its index.
        // Annotations without an id are not entered: several may lack one, and no reply can target
        // them.
        if (!id.empty() && !ids_.emplace(id, records_.size()).second) {
            refuse(where + L".id", L"the id " + id + L" is an earlier annotation's too");
        }
        std::wstring motivation = L"commenting";
        // This JSON type sorts an object's keys, so the "tessel:" fields come after "created",
        // "modified" and "target". They assign to the same record fields, and therefore win over
        // what those gave.
        for (const auto& [key, value] : annotation.items()) {
            const std::wstring field = where + L"." + fromUtf8(key);
            if (key == "@context" || key == "id" || key == "type") {
                continue;
            }
            if (key == "motivation") {
                motivation = textOf(value, field);
                if (motivation != L"commenting" && motivation != L"replying" && motivation != L"describing" &&
                    motivation != L"tagging" && motivation != L"oa:assessing" && motivation != L"questioning") {
                    refuse(field, L"\"" + motivation +
                                      L"\" has no place in a markup; expected commenting, replying, describing, "
                                      L"tagging, oa:assessing or questioning");
                }
            } else if (key == "creator") {
                readCreator(value, field, record);
            } else if (key == "created" || key == "modified") {
                const std::wstring text = textOf(value, field);
                const std::optional<std::wstring> stamp = storedStamp(text);
                if (!stamp) {
                    refuse(field, L"\"" + text + L"\" is no date-time with a zone that the calendar has");
                }
                record.fields[key == "created" ? record::kCreated : record::kModified] = *stamp;
            } else if (key == "body" || key == "bodyValue") {
                // A bodyValue is the short form of a single text body; it is wrapped as one, so
                // that both forms pass the same checks. The temporary lives until the call
                // returns, as the pointers of listOf need.
                readBodies(key == "bodyValue" ? json({{"type", "TextualBody"}, {"value", value}}) : value, field,
                           record);
            } else if (key == "target") {
                readTarget(value, field, record);
            } else if (!readRecordField(key, value, field, record)) {
                refuse(field, L"no place in a markup for this field");
            }
        }
        // The motivation itself is not stored. What makes a reply is a target given as a string,
        // even where the motivation is another one; this only refuses a reply that has no such
        // target.
        if (motivation == L"replying" && record.targetAnnotation.empty()) {
            refuse(where + L".target", L"a reply is expected to target an annotation");
        }
        return record;
    }

    void readCreator(const json& value, const std::wstring& where, Record& record)
    {
        const std::vector<const json*> creators = listOf(value);
        // An empty list is refused here too, so front() below has an element.
        if (creators.size() != 1) {
            refuse(where, L"expected one creator: a markup has one author");
        }
        const json& creator = *creators.front();
        if (creator.is_string()) {
            record.fields[record::kAuthor] = textOf(creator, where);
            return;
        }
        if (!creator.is_object()) {
            refuse(where, L"expected a creator with a name");
        }
        // The first of name, nickname and id that is there becomes the author. Further fields of
        // the creator are passed over.
        for (const char* name : {"name", "nickname"}) {
            if (creator.contains(name)) {
                record.fields[record::kAuthor] = textOf(creator[name], where + L"." + fromUtf8(name));
                return;
            }
        }
        if (creator.contains("id")) {
            record.fields[record::kAuthor] = textOf(creator["id"], where + L".id");
            return;
        }
        refuse(where, L"expected a creator with a name, a nickname or an id");
    }

    void readBodies(const json& value, const std::wstring& where, Record& record)
    {
        const std::vector<const json*> bodies = listOf(value);
        for (std::size_t at = 0; at < bodies.size(); ++at) {
            const json& body = *bodies[at];
            const std::wstring here = value.is_array() ? where + L"[" + std::to_wstring(at) + L"]" : where;
            // A body that is only an IRI is refused as well: it refers to a text elsewhere and
            // holds none.
            if (!body.is_object() || !hasType(body, "TextualBody") || !body.contains("value")) {
                refuse(here, L"expected a TextualBody with a value: a markup keeps texts only");
            }
            // A language or an id is accepted but not kept; any other extra field is refused.
            for (const auto& [key, item] : body.items()) {
                if (key != "type" && key != "value" && key != "purpose" && key != "format" && key != "language" &&
                    key != "id") {
                    refuse(here + L"." + fromUtf8(key), L"no place in a markup for this field of a body");
                }
            }
            if (body.contains("format") && body["format"] != "text/plain") {
                refuse(here + L".format", L"expected text/plain: a markup keeps plain text");
            }
            const std::wstring text = textOf(body["value"], here + L".value");
            const std::wstring purpose =
                body.contains("purpose") ? textOf(body["purpose"], here + L".purpose") : std::wstring(L"commenting");
            std::wstring_view field;
            if (purpose == fromUtf8(kDescribing)) {
                field = record::kLabel;
            } else if (purpose == fromUtf8(kAssessing) || purpose == L"assessing") {
                field = record::kStatus;
            } else if (purpose == fromUtf8(kTagging)) {
                field = record::kMarkupType;
            } else if (purpose == fromUtf8(kCommenting) || purpose == L"replying" || purpose == L"questioning") {
                // Comments may be many, unlike the label, the status and the markup type, which
                // are held to one body each below.
                record.comments.push_back(text);
                continue;
            } else {
                refuse(here + L".purpose", L"\"" + purpose +
                                               L"\" has no place in a markup; expected describing, commenting, "
                                               L"replying, questioning, oa:assessing or tagging");
            }
            // emplace leaves an existing entry alone and reports it, so a second body is refused
            // instead of replacing the first.
            if (!record.fields.emplace(field, text).second) {
                refuse(here,
                       L"a second body with the purpose " + purpose + L": a markup has one " + std::wstring(field));
            }
        }
    }

    void readTarget(const json& value, const std::wstring& where, Record& record)
    {
        const std::vector<const json*> targets = listOf(value);
        if (targets.size() != 1) {
            refuse(where, L"expected one target: a markup stands on one view");
        }
        const json& target = *targets.front();
        std::wstring source;
        if (target.is_string()) {
            source = textOf(target, where);
            // A target that names an annotation makes a reply; which, is known once all are read.
            record.targetAnnotation = source;
            return;
        }
        if (!target.is_object() || !target.contains("source")) {
            refuse(where, L"expected an IRI or a SpecificResource with a source");
        }
        // A selector, for one, is refused here: without it the markup would seem to speak of the
        // whole view.
        for (const auto& [key, item] : target.items()) {
            if (key != "type" && key != "source" && key != "id") {
                refuse(where + L"." + fromUtf8(key),
                       L"no place in a markup for this part of a target (a markup keeps its view only)");
            }
        }
        setView(textOf(target["source"], where + L".source"), where + L".source", record);
    }

    // Takes both forms of a view: the URN that export writes is decoded, any other source is kept
    // as it stands. A kept source survives a later export and import, since it is encoded on the
    // way out and decoded here.
    static void setView(const std::wstring& source, const std::wstring& where, Record& record)
    {
        if (source.starts_with(kViewUrn)) {
            const std::optional<std::wstring> view = percentDecoded(toUtf8(source.substr(kViewUrn.size())));
            if (!view) {
                refuse(where, L"expected a percent-encoded view after " + std::wstring(kViewUrn));
            }
            record.fields[record::kView] = *view;
        } else {
            record.fields[record::kView] = source;
        }
    }

    // The record's own fields (tessel:...), as export writes them.
    bool readRecordField(const std::string& key, const json& value, const std::wstring& where, Record& record)
    {
        // "created" and "modified" are here for stamps that export could not write as a date-time.
        // They are taken over as text, without the conversion of storedStamp.
        static const std::pair<const char*, std::wstring_view> kFields[] = {
            {"name", record::kName},
            {"version", record::kVersion},
            {"displayType", record::kDisplayType},
            {"mirrorText", record::kMirrorText},
            {"created", record::kCreated},
            {"modified", record::kModified},
        };
        for (const auto& [name, field] : kFields) {
            if (key == recordField(name)) {
                record.fields[field] = textOf(value, where);
                return true;
            }
        }
        if (key == recordField("view")) {
            setView(textOf(value, where), where, record);
            return true;
        }
        // Export writes this for a reply whose parent was not exported, so the id is not looked up
        // in this file.
        if (key == recordField("parentId")) {
            const std::wstring parent = textOf(value, where);
            const std::optional<std::wstring> id = parent.starts_with(kInstanceUrn)
                                                       ? percentDecoded(toUtf8(parent.substr(kInstanceUrn.size())))
                                                       : std::nullopt;
            // A missing prefix and a broken escape both end here.
            if (!id) {
                refuse(where, L"expected " + std::wstring(kInstanceUrn) + L" and an instance id");
            }
            record.fields[record::kParentId] = *id;
            return true;
        }
        if (key == recordField("markupId")) {
            // The type is tested before the value is read. An unsigned number too large for 64
            // signed bits turns negative in get and fails the lower bound; the upper bound comes
            // before the cast to MarkupId.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
                value.get<std::int64_t>() > kLastMarkupId) {
                refuse(where, L"expected a markup id from 1 to " + std::to_wstring(kLastMarkupId));
            }
            record.markupId = static_cast<MarkupId>(value.get<std::int64_t>());
            return true;
        }
        // Tells readAnnotation that the key is unknown, which refuses it.
        return false;
    }

    // Hands out instance ids downwards from the first free number, leaving out those that the
    // file's own records hold. From 10, with 10 taken, it returns the id of 9 and goes on at 8.
    // After the id of 1 the number is 0, and the next call throws.
    std::wstring freshId(const std::unordered_set<std::wstring>& taken)
    {
        while (nextNumber_ >= 1 && taken.contains(instanceIdText(nextNumber_))) {
            --nextNumber_;
        }
        if (nextNumber_ < 1) {
            throw DocumentError(L"every instance number is used; the annotations cannot become markups");
        }
        return instanceIdText(nextNumber_--);
    }

    StoredDocument document()
    {
        // All ids to be kept are collected before the first fresh one is made, because a record
        // that keeps its id may stand after one that needs a new one.
        std::unordered_set<std::wstring> taken;
        for (const Record& record : records_) {
            if (record.ours) {
                taken.insert(record.instanceId);
            }
        }
        for (Record& record : records_) {
            if (!record.ours) {
                record.instanceId = freshId(taken);
            }
        }
        // Each keeps the markup id export wrote where it is the first to; the rest take ids above all of them.
        std::unordered_set<MarkupId> markupIds;
        std::int64_t nextMarkupId = 1;
        for (Record& record : records_) {
            // Two records can bring the same markup id; the later one loses it and is numbered
            // below. With 5, 5 and none in the file, the first keeps 5, the next id is 6, and the
            // others become 6 and 7.
            if (record.markupId && !markupIds.insert(*record.markupId).second) {
                record.markupId.reset();
            }
            // Calculated in 64 bits, so that one more than kLastMarkupId is still a number that
            // the check below can recognise.
            nextMarkupId = std::max<std::int64_t>(nextMarkupId, record.markupId.value_or(0) + std::int64_t{1});
        }
        StoredDocument stored;
        // Starts at the number left after the fresh ids and drops below every instance number in
        // the document, since later ids are counted downwards. With 8 left and an instance
        // numbered 3, the next number is 2.
        std::int64_t lowest = nextNumber_;
        for (std::size_t at = 0; at < records_.size(); ++at) {
            if (!records_[at].markupId) {
                if (nextMarkupId > kLastMarkupId) {
                    throw DocumentError(L"every markup id is used; the annotations cannot become markups");
                }
                records_[at].markupId = static_cast<MarkupId>(nextMarkupId++);
            }
            stored.instances.push_back(
                instanceOf(records_[at], *records_[at].markupId, L"annotations[" + std::to_wstring(at) + L"]"));
            if (const std::optional<long> number = instanceNumberOf(records_[at].instanceId)) {
                lowest = std::min<std::int64_t>(lowest, *number - 1);
            }
        }
        stored.nextMarkupId = nextMarkupId;
        // Held at 0, which stands for no number left, as freshId hands out none below 1.
        stored.nextInstanceNumber = std::max<std::int64_t>(0, lowest);
        // Checked as a saved document is: ids unique, ranges kept.
        return readDocument(writeDocument(stored));
    }

    // Needs every record to have its instance id already, because a reply takes its parent's from
    // records_. It also completes the fields of the record it is given.
    StoredInstance instanceOf(Record& record, MarkupId markupId, const std::wstring& where)
    {
        if (!record.targetAnnotation.empty()) {
            const auto parent = ids_.find(record.targetAnnotation);
            if (parent == ids_.end()) {
                refuse(where + L".target", L"the annotation " + record.targetAnnotation +
                                               L" that it targets is not in the file: a markup's view is expected "
                                               L"as a SpecificResource, a reply's parent in the same file");
            }
            // Replaces a parent that "tessel:parentId" may have given: the target decides.
            record.fields[record::kParentId] = records_[parent->second].instanceId;
            // Another tool's reply stands on the view of what it answers.
            const auto parentView = records_[parent->second].fields.find(record::kView);
            if (parentView != records_[parent->second].fields.end()) {
                // try_emplace keeps a view that the reply brought itself, as export's replies do
                // in "tessel:view".
                record.fields.try_emplace(record::kView, parentView->second);
            }
        }
        auto& fields = record.fields;
        const std::wstring author = fields.contains(record::kAuthor) ? fields[record::kAuthor] : std::wstring();
        if (!record.ours) {
            // The order counts: modified falls back on created, and the markup type on the display
            // type, so each source is filled before it is read. Values from the file stay, as
            // try_emplace does not overwrite.
            fields.try_emplace(record::kCreated, nowStamp());
            fields.try_emplace(record::kModified, fields[record::kCreated]);
            fields.try_emplace(record::kStatus, kNoStatus);
            fields.try_emplace(record::kDisplayType, kForeignDisplayType);
            fields.try_emplace(record::kMarkupType, fields[record::kDisplayType]);
            fields.try_emplace(record::kVersion, kRecordVersion);
        }
        // Our export holds the whole history in one body; another tool's comments become entries of their own.
        std::wstring history;
        for (const std::wstring& comment : record.comments) {
            // Own text already has its entry headers and is joined as it is; another header would
            // be put around them. A foreign comment by Ann becomes "[Ann
            // 2024-01-01T00:00:00.000]", a line break, the text, a line break and the entry end.
            // Each entry carries the annotation's creation time.
            if (record.ours) {
                history += comment;
            } else {
                history += L"[";
                history += author;
                history += L"  ";
                history += fields[record::kCreated];
                history += L"]\r\n";
                history += comment;
                history += L"\r\n";
                history += record::kEntryEnd;
            }
        }
        StoredInstance instance;
        instance.instanceId = record.instanceId;
        instance.markupId = markupId;
        instance.parent = fields.contains(record::kParentId) ? fields[record::kParentId] : std::wstring();
        // In the order, and with the attributes, that Tessel gives a record's properties.
        const auto add = [&](std::wstring_view name, const wchar_t* category, const wchar_t* type, bool always) {
            const auto found = fields.find(name);
            if (found == fields.end() && !always) {
                return;
            }
            instance.properties.push_back(StoredProperty{
                std::wstring(name), found == fields.end() ? std::wstring() : found->second, category, type, L""});
        };
        // The history is not among the fields, as it is put together from the comments, so it is
        // added directly.
        instance.properties.push_back(StoredProperty{std::wstring(record::kHistory), history, L"", L"string", L""});
        add(record::kModified, L"", L"timeInstant", true);
        add(record::kCreated, L"", L"timeInstant", true);
        add(record::kAuthor, L"", L"string", true);
        add(record::kLabel, L"", L"string", true);
        add(record::kStatus, L"", L"string", true);
        add(record::kName, L"", L"string", true);
        add(record::kView, L"hidden", L"string", true);
        add(record::kVersion, L"hidden", L"string", true);
        add(record::kMarkupType, L"hidden", L"string", true);
        add(record::kDisplayType, L"hidden", L"string", true);
        // Export writes "tessel:mirrorText" for every markup, so an empty one is treated as absent
        // and gets no property.
        if (fields.contains(record::kMirrorText) && !fields[record::kMirrorText].empty()) {
            add(record::kMirrorText, L"hidden", L"string", true);
        }
        // Left out for a markup without a parent.
        add(record::kParentId, L"", L"string", false);
        instance.properties.push_back(
            StoredProperty{std::wstring(record::kInstanceId), record.instanceId, L"", L"string", L""});
        return instance;
    }

    // The next number freshId tries; it only goes down.
    std::int64_t nextNumber_;
    std::vector<Record> records_;
    // From an annotation's id, as written in the file, to its index in records_. An index stays
    // right when the vector grows, where a pointer would not.
    std::unordered_map<std::wstring, std::size_t> ids_;
};

} // namespace

StoredDocument readAnnotations(std::string_view text, std::int64_t firstFreeNumber)
{
    // The parser takes a NUL between tokens for the end of the input, so whatever followed it
    // would be ignored without a word.
    if (text.find('\0') != std::string_view::npos) {
        throw DocumentError(L"the file holds a NUL byte; expected JSON text");
    }
    json whole;
    try {
        // The callback's depth is 0 for the outermost value, so six levels pass and the seventh is
        // refused. The DocumentError thrown here is not a json::exception and goes past the catch
        // below with its own message. Returning true keeps the value.
        whole = json::parse(text, [](int depth, json::parse_event_t event, json&) {
            if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                depth >= kDeepestNesting) {
                throw DocumentError(L"the file nests deeper than web annotations do");
            }
            return true;
        });
    } catch (const json::exception& error) {
        throw DocumentError(L"the file is not JSON: " + fromUtf8(error.what()));
    }
    return AnnotationReader(firstFreeNumber).read(whole);
}

} // namespace demo
