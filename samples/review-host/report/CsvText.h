// Comma-separated values as RFC 4180 has them: CR LF after every record, and
// a field in double quotes, with its quotes doubled, when it holds a comma, a
// quote, a line break or blanks at either end; a line break inside a field
// is kept, as CR LF. A field that a spreadsheet would take for a formula (one
// that begins with =, +, -, @, a tab or a CR) gets an apostrophe before it,
// inside its quotes, so that it shows as text. The text is UTF-8 and opens
// with a byte order mark, by which spreadsheets tell UTF-8 from their code page.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace demo {

class CsvText {
public:
    CsvText();

    void addRecord(std::span<const std::wstring> fields);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    // The record being put together.
    std::wstring record_;
};

} // namespace demo
