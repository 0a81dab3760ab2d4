// Comma-separated values as RFC 4180 has them, for the CSV export.
#include "report/CsvText.h"

#include "DemoConstants.h"
#include "console/Text.h"

#include <windows.h>

namespace demo {

namespace {

// A spreadsheet takes a cell that begins with one of these for a formula
// (a line break too: it reads what follows as the cell's first line).
constexpr std::wstring_view kFormulaStarts = L"=+-@\t\r\n";

bool startsFormula(const std::wstring& field)
{
    return !field.empty() && kFormulaStarts.find(field.front()) != std::wstring_view::npos;
}

bool needsQuotes(const std::wstring& field)
{
    return field.find_first_of(L",\"\r\n") != std::wstring::npos ||
           (!field.empty() && (field.front() == L' ' || field.back() == L' ')) || startsFormula(field);
}

// A line break inside a field is written as the records end, CR LF.
void appendField(std::wstring& record, const std::wstring& field)
{
    if (!needsQuotes(field)) {
        record += field;
        return;
    }
    record += startsFormula(field) ? L"\"'" : L"\"";
    for (std::size_t at = 0; at < field.size(); ++at) {
        const wchar_t c = field[at];
        if (c == L'\n' && (at == 0 || field[at - 1] != L'\r')) {
            record += L'\r';
        }
        record += c;
        if (c == L'"') {
            record += L'"';
        }
    }
    record += L'"';
}

} // namespace

CsvText::CsvText() : bytes_(kByteOrderMark)
{
}

// Each record is put together in one text whose room is kept from one record to
// the next, and its UTF-8 goes straight to the end of the bytes: an export of a
// hundred thousand rows would otherwise make and drop a dozen heap blocks a row.
void CsvText::addRecord(std::span<const std::wstring> fields)
{
    record_.clear();
    for (std::size_t at = 0; at < fields.size(); ++at) {
        if (at != 0) {
            record_ += L',';
        }
        appendField(record_, fields[at]);
    }
    record_ += L"\r\n";
    const int size = static_cast<int>(record_.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, record_.data(), size, nullptr, 0, nullptr, nullptr);
    const std::size_t start = bytes_.size();
    bytes_.resize(start + static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, record_.data(), size, bytes_.data() + start, length, nullptr, nullptr);
}

} // namespace demo
