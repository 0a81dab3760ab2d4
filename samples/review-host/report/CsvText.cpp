// Comma-separated values as RFC 4180 has them, for the CSV export.
#include "report/CsvText.h"

#include "DemoConstants.h"
#include "console/Text.h"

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
std::wstring csvField(const std::wstring& field)
{
    if (!needsQuotes(field)) {
        return field;
    }
    std::wstring quoted = startsFormula(field) ? L"\"'" : L"\"";
    for (std::size_t at = 0; at < field.size(); ++at) {
        const wchar_t c = field[at];
        if (c == L'\n' && (at == 0 || field[at - 1] != L'\r')) {
            quoted += L'\r';
        }
        quoted += c;
        if (c == L'"') {
            quoted += L'"';
        }
    }
    return quoted + L"\"";
}

} // namespace

CsvText::CsvText() : bytes_(kByteOrderMark)
{
}

void CsvText::addRecord(std::span<const std::wstring> fields)
{
    std::wstring record;
    for (std::size_t at = 0; at < fields.size(); ++at) {
        record += (at == 0 ? L"" : L",") + csvField(fields[at]);
    }
    bytes_ += toUtf8(record + L"\r\n");
}

} // namespace demo
