// One line of the map report: type name, label, name, author, created, status, modified and
// history, separated by commas. Label, name and history are quoted with their inner quotes
// doubled. Line breaks are cleaned in every field as they are written: carriage returns dropped,
// each pair of line feeds made one in a single pass, and every line feed left made a backslash.
// The line ends in the quote that closes the history and a line feed.
#pragma once

#include <string>
#include <string_view>

namespace tessel {

// The texts of a line, which must outlive it.
struct ReportFields {
    std::wstring_view typeName;
    std::wstring_view label;
    std::wstring_view name;
    std::wstring_view version;
    std::wstring_view author;
    std::wstring_view created;
    std::wstring_view status;
    std::wstring_view modified;
    std::wstring_view history;
};

// Appends the line of a markup whose time stamps are already in their display form to report.
// The name field falls back on the label when the name is empty and the record version is not
// exactly "2.1". Throws std::bad_alloc.
void appendReportLine(std::wstring& report, const ReportFields& fields);

} // namespace tessel
