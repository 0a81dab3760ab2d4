/*
 * Builds CSV text as UTF-8 bytes: the byte order mark goes in first, then each added record, its
 * fields quoted only where a separator, quote, line break or outer space needs it.
 */
#include "CsvText.h"

#include "DemoConstants.h"
#include "Text.h"

namespace demo {

namespace {

bool needsQuotes(const std::wstring& field)
{
    return field.find_first_of(L",\"\r\n") != std::wstring::npos ||
           (!field.empty() && (field.front() == L' ' || field.back() == L' '));
}

std::wstring csvField(const std::wstring& field)
{
    if (!needsQuotes(field)) {
        return field;
    }
    std::wstring quoted = L"\"";
    for (const wchar_t c : field) {
        quoted += c;
        // A quote inside the field is doubled, so a"b comes out as "a""b".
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
