#include "idmap/ReportLine.h"

#include "idmap/IdMapConstants.h"

namespace tessel {

namespace {

constexpr wchar_t kCarriageReturn = L'\r';
constexpr wchar_t kLineFeed = L'\n';

void appendQuoted(std::wstring& line, const std::wstring& value)
{
    line += idmap::kQuote;
    for (const wchar_t character : value) {
        if (character == idmap::kQuote) {
            line += idmap::kQuote;
        }
        line += character;
    }
}

} // namespace

std::wstring reportLine(const ReportFields& fields)
{
    const bool nameFromLabel = fields.name.empty() && fields.version != idmap::kNamedRecordVersion;
    std::wstring line = fields.typeName;
    line += idmap::kFieldSeparator;
    appendQuoted(line, fields.label);
    line += idmap::kQuote;
    line += idmap::kFieldSeparator;
    appendQuoted(line, nameFromLabel ? fields.label : fields.name);
    line += idmap::kQuote;
    line += idmap::kFieldSeparator;
    line += fields.author;
    line += idmap::kFieldSeparator;
    line += fields.created;
    line += idmap::kFieldSeparator;
    line += fields.status;
    line += idmap::kFieldSeparator;
    line += fields.modified;
    line += idmap::kFieldSeparator;
    appendQuoted(line, fields.history);
    return cleanLineBreaks(line) + idmap::kLineEnd;
}

std::wstring cleanLineBreaks(const std::wstring& line)
{
    std::wstring withoutReturns;
    withoutReturns.reserve(line.size());
    for (const wchar_t character : line) {
        if (character != kCarriageReturn) {
            withoutReturns += character;
        }
    }
    std::wstring cleaned;
    cleaned.reserve(withoutReturns.size());
    for (std::size_t at = 0; at < withoutReturns.size(); ++at) {
        const wchar_t character = withoutReturns[at];
        if (character != kLineFeed) {
            cleaned += character;
            continue;
        }
        cleaned += idmap::kLineBreakMark;
        if (at + 1 < withoutReturns.size() && withoutReturns[at + 1] == kLineFeed) {
            ++at;
        }
    }
    return cleaned;
}

} // namespace tessel
