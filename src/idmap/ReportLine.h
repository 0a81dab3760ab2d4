// One line of the map report: type name, label, name, author, created, status, modified and
// history, separated by commas. Label, name and history are quoted with their inner quotes
// doubled; the quote that closes the history is added after the line breaks are cleaned, so
// that the line ends in a quote and a line feed.
#pragma once

#include <string>

namespace tessel {

struct ReportFields {
    std::wstring typeName;
    std::wstring label;
    std::wstring name;
    std::wstring version;
    std::wstring author;
    std::wstring created;
    std::wstring status;
    std::wstring modified;
    std::wstring history;
};

// The line of a markup whose time stamps are already in their display form. The name field falls
// back on the label when the name is empty and the record version is not exactly "2.1".
// Throws std::bad_alloc.
std::wstring reportLine(const ReportFields& fields);

// Carriage returns dropped, each pair of line feeds made one in a single pass, and then every
// line feed made a backslash. Throws std::bad_alloc.
std::wstring cleanLineBreaks(const std::wstring& line);

} // namespace tessel
