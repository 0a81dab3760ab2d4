#include "idmap/ReportLine.h"

#include "idmap/IdMapConstants.h"

namespace tessel {

namespace {

constexpr wchar_t kCarriageReturn = L'\r';
constexpr wchar_t kLineFeed = L'\n';

enum class Quoting { None, Quoted };

// Fields are separated by characters that are neither carriage returns nor line feeds, so the
// line breaks of each field are cleaned on their own, as one pass over the whole line would.
// The characters between two that need cleaning or quoting are appended as one run.
void appendField(std::wstring& report, std::wstring_view value, Quoting quoting)
{
    // A line feed made a backslash that a next line feed, carriage returns aside, pairs with.
    bool unpairedLineFeed = false;
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const wchar_t character = value[at];
        const bool quote = quoting == Quoting::Quoted && character == idmap::kQuote;
        if (character != kCarriageReturn && character != kLineFeed && !quote) {
            unpairedLineFeed = false;
            continue;
        }
        report.append(value.data() + runStart, at - runStart);
        runStart = at + 1;
        if (character == kCarriageReturn) {
            continue;
        }
        if (character == kLineFeed) {
            if (!unpairedLineFeed) {
                report += idmap::kLineBreakMark;
            }
            unpairedLineFeed = !unpairedLineFeed;
            continue;
        }
        unpairedLineFeed = false;
        report += idmap::kQuote;
        report += idmap::kQuote;
    }
    report.append(value.data() + runStart, value.size() - runStart);
}

void appendQuoted(std::wstring& report, std::wstring_view value)
{
    report += idmap::kQuote;
    appendField(report, value, Quoting::Quoted);
}

} // namespace

void appendReportLine(std::wstring& report, const ReportFields& fields)
{
    const bool nameFromLabel = fields.name.empty() && fields.version != idmap::kNamedRecordVersion;
    appendField(report, fields.typeName, Quoting::None);
    report += idmap::kFieldSeparator;
    appendQuoted(report, fields.label);
    report += idmap::kQuote;
    report += idmap::kFieldSeparator;
    appendQuoted(report, nameFromLabel ? fields.label : fields.name);
    report += idmap::kQuote;
    report += idmap::kFieldSeparator;
    appendField(report, fields.author, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, fields.created, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, fields.status, Quoting::None);
    report += idmap::kFieldSeparator;
    appendField(report, fields.modified, Quoting::None);
    report += idmap::kFieldSeparator;
    appendQuoted(report, fields.history);
    report += idmap::kLineEnd;
}

} // namespace tessel
