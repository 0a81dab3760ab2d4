// Where a review stands, as one page a person reads: self-contained HTML
// (UTF-8, no script, no outside resource) with the document's name and time,
// the markups counted per status and per author as SVG bar charts, the
// modifications per day, and the report as a table with each reply under the
// markup it answers. Every text that comes from the document is escaped.
#pragma once

#include "document/StoredDocument.h"
#include "report/ReportRows.h"

#include <string>
#include <vector>

namespace demo {

struct SummaryInput {
    std::wstring documentName;
    // When the page is made, as the page shows it.
    std::wstring madeAt;
    const StoredDocument* document;
    const std::vector<ReportRow>* rows;
};

// The page as UTF-8 bytes.
std::string summaryPage(const SummaryInput& input);

} // namespace demo
