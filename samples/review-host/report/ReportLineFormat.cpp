// The report line format: its cleaning of texts, its name field, and a line taken apart.
#include "report/ReportLineFormat.h"

#include "DemoConstants.h"

namespace demo {

namespace {

// Prepares texts for a report line and takes such a line apart into fields 0 to 7. parseReportLine
// reads the quoted label and name from the front and the quoted history from the back, and leaves
// the unquoted stretch between them in middle. splitMiddle divides that stretch by an author and a
// status the caller already knows, splitMiddleAtCommas by commas alone. Both fill fields 3 to 6
// and need middle to be set first.
constexpr wchar_t kQuote = L'"';
constexpr wchar_t kSeparator = L',';

// The quoted field that opens at line[at]; at ends after its closing quote.
std::optional<std::wstring> quotedField(std::wstring_view line, std::size_t& at)
{
    if (at >= line.size() || line[at] != kQuote) {
        return std::nullopt;
    }
    std::wstring field;
    for (++at; at < line.size(); ++at) {
        if (line[at] == kQuote) {
            // A doubled quote stands for one quote inside the field; a single one closes it.
            if (at + 1 < line.size() && line[at + 1] == kQuote) {
                field += kQuote;
                ++at;
            } else {
                ++at;
                return field;
            }
        } else {
            field += line[at];
        }
    }
    return std::nullopt;
}

// The last field, quoted, read back from the closing quote that ends the line;
// opening receives the place of its opening quote.
std::optional<std::wstring> lastQuotedField(std::wstring_view line, std::size_t& opening)
{
    if (line.size() < 2 || line.back() != kQuote) {
        return std::nullopt;
    }
    std::wstring reversed;
    std::size_t at = line.size() - 1;
    while (at > 0) {
        --at;
        if (line[at] != kQuote) {
            reversed += line[at];
        } else if (at > 0 && line[at - 1] == kQuote) {
            // Seen from the back, a pair of quotes is again one quote of the text, and the first
            // unpaired quote is the opening one.
            reversed += kQuote;
            --at;
        } else {
            opening = at;
            return std::wstring(reversed.rbegin(), reversed.rend());
        }
    }
    return std::nullopt;
}

} // namespace

std::wstring reportCleaned(std::wstring_view text, LineBreaks breaks)
{
    std::wstring result;
    result.reserve(text.size());
    bool afterBreak = false;
    for (const wchar_t c : text) {
        // Skipped without touching afterBreak, so that "\r\n\r\n" counts as two breaks in a row,
        // just as "\n\n" does.
        if (c == L'\r') {
            continue;
        }
        if (c == L'\n') {
            if (!afterBreak) {
                result += breaks == LineBreaks::Kept ? L'\n' : L'\\';
            }
            // Toggling drops every second break of a run: two in a row give one, three give two.
            afterBreak = !afterBreak;
            continue;
        }
        afterBreak = false;
        result += c;
    }
    return result;
}

std::wstring_view reportNameField(std::wstring_view name, std::wstring_view label, std::wstring_view version)
{
    return name.empty() && version != kRecordVersion ? label : name;
}

std::optional<ReportLineParts> parseReportLine(std::wstring_view line)
{
    ReportLineParts parts;
    // Field 0 is unquoted and ends at the first comma that a quote follows.
    const std::size_t labelQuote = line.find(L",\"");
    if (labelQuote == std::wstring_view::npos) {
        return std::nullopt;
    }
    parts.fields[0] = line.substr(0, labelQuote);
    std::size_t at = labelQuote + 1;
    std::optional<std::wstring> label = quotedField(line, at);
    if (!label || at >= line.size() || line[at] != kSeparator) {
        return std::nullopt;
    }
    ++at;
    std::optional<std::wstring> name = quotedField(line, at);
    if (!name || at >= line.size() || line[at] != kSeparator) {
        return std::nullopt;
    }
    std::size_t historyQuote = 0;
    std::optional<std::wstring> history = lastQuotedField(line, historyQuote);
    if (!history || historyQuote <= at || line[historyQuote - 1] != kSeparator) {
        return std::nullopt;
    }
    parts.fields[1] = std::move(*label);
    parts.fields[2] = std::move(*name);
    parts.fields[7] = std::move(*history);
    // Leaves out the commas at both ends. In 5,"L","N",A,D,S,V,"H" at is 9 and historyQuote 18, so
    // middle is the 7 characters from 10: A,D,S,V.
    parts.middle = line.substr(at + 1, historyQuote - 1 - (at + 1));
    return parts;
}

bool splitMiddle(ReportLineParts& parts, std::wstring_view author, std::wstring_view status)
{
    const std::wstring authorThen = std::wstring(author) + kSeparator;
    if (!parts.middle.starts_with(authorThen)) {
        return false;
    }
    const std::wstring statusBetween = kSeparator + std::wstring(status) + kSeparator;
    // Knowing both texts lets the author hold commas: with author "Doe, J" and status "S", the
    // middle "Doe, J,D,S,V" gives D and V for fields 4 and 6. No field is written until both are
    // found, so parts is unchanged on false.
    const std::size_t found = parts.middle.find(statusBetween, authorThen.size());
    if (found == std::wstring::npos) {
        return false;
    }
    parts.fields[3] = author;
    parts.fields[4] = parts.middle.substr(authorThen.size(), found - authorThen.size());
    parts.fields[5] = status;
    parts.fields[6] = parts.middle.substr(found + statusBetween.size());
    return true;
}

void splitMiddleAtCommas(ReportLineParts& parts)
{
    std::size_t start = 0;
    for (std::size_t field = 3; field < 6; ++field) {
        const std::size_t comma = parts.middle.find(kSeparator, start);
        parts.fields[field] =
            parts.middle.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        // Once the commas run out, start stays at the end and the remaining fields are empty.
        // Commas beyond the third stay in field 6: A,D,S,V,W ends with "V,W".
        start = comma == std::wstring::npos ? parts.middle.size() : comma + 1;
    }
    parts.fields[6] = parts.middle.substr(start);
}

} // namespace demo
