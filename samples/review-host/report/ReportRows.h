// The id map's report (getMetaDataMapText) taken apart into its eight fields,
// line by line, with the markup each line is about. The report writes some
// fields in quotes and some as they are (report/ReportLineFormat.h), so a line
// is split by its quoted fields and by the author and status that the markup
// itself reads back.
#pragma once

#include "document/OpenDocument.h"
#include "report/ReportLineFormat.h"

#include <Tessel.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct ReportRow {
    // The module's line as it gave it.
    std::wstring line;
    // The fields as the module wrote them, quotes taken off quoted ones.
    std::array<std::wstring, kReportFieldCount> fields;
    // The fields as an export writes them: those of a known markup with the
    // line breaks that the report writes as backslashes.
    std::array<std::wstring, kReportFieldCount> exported;
    // The markup of the line; id 0 when no mapped markup matches it.
    MarkupId id = 0;
    std::wstring name;
    std::wstring displayType;
    std::wstring label;
    std::wstring status;
    std::wstring author;
};

// "type name,label,...": the names of the fields, as a header line.
std::wstring reportHeader();

// The rows in the report's order; none when the id map has no markups. Throws
// ComFailure when the report cannot be made for another reason.
std::vector<ReportRow> reportRows(OpenDocument& document);

} // namespace demo
