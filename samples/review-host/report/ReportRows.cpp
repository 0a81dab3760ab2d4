// The id map's report taken apart into its fields, line by line, each line matched with its markup.
#include "report/ReportRows.h"

#include "console/Failures.h"
#include "console/Text.h"
#include "viewer/HostInstances.h"

#include "contracts/kvx/KVXPropertyContainer.h"

#include "hostcom/Scoped.h"

#include <cwchar>
#include <vector>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>

namespace demo {

namespace {

// What a mapped markup reads back, in the form the report writes it.
struct KnownMarkup {
    MarkupId id = 0;
    std::wstring name;
    std::wstring displayType;
    std::wstring label;
    std::wstring status;
    std::wstring author;
    // As the report cleans them.
    std::wstring reportLabel;
    // Label, name and history form the key that a line is looked up by, while author and status
    // split the line's middle. All five have to be cleaned in the same way as the line itself, or
    // the markup is not found.
    std::wstring reportName;
    std::wstring reportAuthor;
    std::wstring reportStatus;
    std::wstring reportHistory;
    // The fields of an export: as the report has them, with line breaks kept.
    std::array<std::wstring, 5> exported;
};

// The fields that a report line is found by among the markups.
std::wstring matchKey(std::wstring_view label, std::wstring_view name, std::wstring_view history)
{
    // No text of a record holds a NUL: the toolkit's texts end at the first one.
    std::wstring key(label);
    // The separator keeps the fields apart: label "ab" with name "c" would otherwise give the same
    // key as label "a" with name "bc".
    key += L'\0';
    key += name;
    key += L'\0';
    key += history;
    return key;
}

// The record's texts that a report line shows, read from the instance's own
// properties in one pass (as the module's getters read them), not through a
// call per field.
struct RecordTexts {
    std::wstring displayType;
    std::wstring label;
    std::wstring status;
    std::wstring author;
    std::wstring name;
    std::wstring version;
    std::wstring history;
};

// Walks the properties once and copies each value whose property name stands in kFields into the
// member paired with it. A text whose property is absent stays empty, as do all of them when the
// instance has no container.
RecordTexts recordTexts(const samplehost::SampleInstance& instance)
{
    struct Field {
        const wchar_t* property;
        // A pointer to member lets one loop fill whichever text the property's name selects.
        std::wstring RecordTexts::*text;
    };
    static constexpr Field kFields[] = {
        {L"_DisplayType", &RecordTexts::displayType},
        {L"Label", &RecordTexts::label},
        {L"Status", &RecordTexts::status},
        {L"Author", &RecordTexts::author},
        {L"Name", &RecordTexts::name},
        {L"_Version", &RecordTexts::version},
        {L"History", &RecordTexts::history},
    };
    RecordTexts texts;
    const KVXToolkit::KVXPropertyContainer* container = instance.properties();
    if (!container) {
        return texts;
    }
    // Marks the texts already filled, so the first property of a name counts and a later one of
    // the same name is passed over.
    bool seen[std::size(kFields)] = {};
    // The unique_ptr owns the iterator and deletes it on every way out; a null iterator ends the
    // loop before its first turn.
    const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> properties(
        container->getPropertiesInOrder(KVXCore::KVXString()));
    for (; properties && properties->valid(); properties->next()) {
        const KVXToolkit::KVXProperty& property = *properties->get();
        const wchar_t* name = property.name();
        if (!name) {
            continue;
        }
        for (std::size_t at = 0; at < std::size(kFields); ++at) {
            if (!seen[at] && std::wcscmp(name, kFields[at].property) == 0) {
                texts.*kFields[at].text = kvxText(property.value());
                seen[at] = true;
                break;
            }
        }
    }
    return texts;
}

// Builds one entry for each instance that the id map knows, in the document's order. That order
// decides between markups with equal texts, since reportRows tries the earlier one first.
std::vector<KnownMarkup> knownMarkups(OpenDocument& document)
{
    std::vector<KnownMarkup> known;
    samplehost::SampleDocument& instances = document.host.document();
    IIdMap3& idMap = document.host.idMap();
    known.reserve(instances.size());
    for (std::size_t at = 0; at < instances.size(); ++at) {
        const samplehost::SampleInstance& instance = instances.at(at);
        const hostcom::ScopedBstr instanceId(instance.instanceId().c_str());
        MarkupId id = 0;
        // An instance without an id in the map is left out, so a line can never be matched with
        // it.
        if (FAILED(idMap.getMarkupIdFromInstanceId(instanceId.get(), &id))) {
            continue;
        }
        RecordTexts texts = recordTexts(instance);
        KnownMarkup markup;
        markup.id = id;
        if (const std::optional<NamedMarkup> named = document.names.byMappedId(id)) {
            markup.name = named->name;
        }
        // reportNameField returns a view; the copy does not depend on texts, whose strings are
        // moved away below.
        const std::wstring name(reportNameField(texts.name, texts.label, texts.version));
        markup.reportLabel = reportCleaned(texts.label);
        markup.reportName = reportCleaned(name);
        markup.reportAuthor = reportCleaned(texts.author);
        markup.reportStatus = reportCleaned(texts.status);
        markup.reportHistory = reportCleaned(texts.history);
        // The order label, name, author, status, history is fixed: reportRows copies these by
        // index into columns 1, 2, 3, 5 and 7.
        markup.exported = {reportCleaned(texts.label, LineBreaks::Kept), reportCleaned(name, LineBreaks::Kept),
                           reportCleaned(texts.author, LineBreaks::Kept), reportCleaned(texts.status, LineBreaks::Kept),
                           reportCleaned(texts.history, LineBreaks::Kept)};
        // The moves come last because the cleaned forms above are made from the same strings.
        markup.displayType = std::move(texts.displayType);
        markup.label = std::move(texts.label);
        markup.status = std::move(texts.status);
        markup.author = std::move(texts.author);
        known.push_back(std::move(markup));
    }
    return known;
}

} // namespace

std::wstring reportHeader()
{
    std::wstring header;
    for (const std::wstring_view field : kReportFields) {
        // The comma goes before every field but the first, which is told by the header still being
        // empty.
        header += (header.empty() ? L"" : L",") + std::wstring(field);
    }
    return header;
}

std::vector<ReportRow> reportRows(OpenDocument& document)
{
    hostcom::ScopedBstr report;
    const HRESULT made = document.host.idMap().getMetaDataMapText(report.receive());
    std::vector<KnownMarkup> known = knownMarkups(document);
    // The module gives E_FAIL and no text when it has no markup to list.
    if (made == E_FAIL && !report.get() && known.empty()) {
        return {};
    }
    check(made, L"getMetaDataMapText");

    // The markups of each key, in the document's order. A list, not a deque: a deque takes a block of
    // half a kilobyte for each key, a hundred thousand of them left free on the heap after each report.
    std::unordered_map<std::wstring, std::vector<std::size_t>> candidates;
    for (std::size_t at = 0; at < known.size(); ++at) {
        candidates[matchKey(known[at].reportLabel, known[at].reportName, known[at].reportHistory)].push_back(at);
    }
    std::vector<ReportRow> rows;
    std::wstring_view text(report.get() ? report.get() : L"", SysStringLen(report.get()));
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        ReportRow row;
        row.line = text.substr(0, end);
        text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
        std::optional<ReportLineParts> split = parseReportLine(row.line);
        if (!split) {
            row.fields[0] = row.line;
            row.exported = row.fields;
            rows.push_back(std::move(row));
            continue;
        }
        KnownMarkup* markup = nullptr;
        const auto found = candidates.find(matchKey(split->fields[1], split->fields[2], split->fields[7]));
        if (found != candidates.end()) {
            std::vector<std::size_t>& waiting = found->second;
            for (auto candidate = waiting.begin(); candidate != waiting.end(); ++candidate) {
                if (splitMiddle(*split, known[*candidate].reportAuthor, known[*candidate].reportStatus)) {
                    markup = &known[*candidate];
                    waiting.erase(candidate);
                    break;
                }
            }
        }
        if (markup) {
            row.exported = split->fields;
            row.exported[1] = markup->exported[0];
            row.exported[2] = markup->exported[1];
            row.exported[3] = markup->exported[2];
            row.exported[5] = markup->exported[3];
            row.exported[7] = markup->exported[4];
            row.id = markup->id;
            row.name = markup->name;
            row.displayType = markup->displayType;
            row.label = markup->label;
            row.status = markup->status;
            row.author = markup->author;
        } else {
            splitMiddleAtCommas(*split);
            row.exported = split->fields;
        }
        row.fields = std::move(split->fields);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace demo
