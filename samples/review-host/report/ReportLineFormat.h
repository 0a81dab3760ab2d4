// The id map's report line as docs/hosts.md ("The report") documents it: how its fields are
// written, and a line taken apart again. The host's own copy of the documented format.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

// A line holds type name, label, name, author, created, status, modified and history, in
// this order, separated by commas, and ends in a line feed. Label, name and history stand in
// double quotes, with their inner quotes doubled; the other fields stand as they are, so a
// comma in one of them is not told from a separator by the line alone.
inline constexpr std::size_t kReportFieldCount = 8;
inline constexpr std::array<std::wstring_view, kReportFieldCount> kReportFields = {
    L"type name", L"label", L"name", L"author", L"created", L"status", L"modified", L"history"};

// Every field's line breaks are cleaned as it is written: carriage returns dropped, each
// pair of line feeds made one, and every line feed left written as a backslash. An export
// keeps the line feed instead.
enum class LineBreaks { AsBackslash, Kept };
std::wstring reportCleaned(std::wstring_view text, LineBreaks breaks = LineBreaks::AsBackslash);

// The name field: the record's name, or its label when the name is empty and the record's
// version is not the one Tessel writes (kRecordVersion).
std::wstring_view reportNameField(std::wstring_view name, std::wstring_view label, std::wstring_view version);

// A line taken apart by its quoted fields: type name, label, name and history, quotes taken
// off; middle holds "author,created,status,modified" as the line has it.
struct ReportLineParts {
    std::array<std::wstring, kReportFieldCount> fields;
    std::wstring middle;
};
// Null when the line does not have the documented form.
std::optional<ReportLineParts> parseReportLine(std::wstring_view line);

// Fills author, created, status and modified from the middle, given the author and status as
// the line writes them (reportCleaned); false when the middle does not start with that author
// or does not hold that status after it.
bool splitMiddle(ReportLineParts& parts, std::wstring_view author, std::wstring_view status);
// Fills them at the middle's first three commas, for a line whose author and status are not known.
void splitMiddleAtCommas(ReportLineParts& parts);

} // namespace demo
