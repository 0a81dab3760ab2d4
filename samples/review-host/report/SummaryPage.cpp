// The summary page: self-contained HTML with charts of the markups and the report as a table.
#include "report/SummaryPage.h"

#include "console/Text.h"
#include "document/RecordProperties.h"
#include "report/HtmlText.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace demo {

namespace {

// The colours of the three charts' bars, each its own, so that a picture of
// the page shows which chart a bar belongs to.
constexpr wchar_t kStatusColour[] = L"#2f6db5";
constexpr wchar_t kAuthorColour[] = L"#c2571a";
constexpr wchar_t kDayColour[] = L"#2e8b57";

constexpr int kLabelWidth = 200;
constexpr int kLongestBar = 400;
constexpr int kBarHeight = 22;
constexpr int kBarGap = 10;
constexpr int kColumnWidth = 72;
constexpr int kColumnGap = 14;
constexpr int kTallestColumn = 160;
// Below the columns: the count above each, the date under it.
constexpr int kColumnMargin = 24;
constexpr std::size_t kDateLength = 10;
// The report table's columns after the id's (4 %), in percent of its width:
// type name, label, name, author, created, status, modified, history.
constexpr int kColumnShares[] = {11, 20, 7, 8, 11, 7, 11, 21};
static_assert(std::size(kColumnShares) == kReportFieldCount);

constexpr wchar_t kStyle[] = LR"(
body { font-family: "DejaVu Sans", Arial, sans-serif; margin: 24px; color: #1a1a1a; background: #ffffff;
       overflow-wrap: anywhere; }
h1 { font-size: 22px; margin: 0 0 4px 0; }
h2 { font-size: 17px; margin: 28px 0 8px 0; }
p.when { color: #555555; margin: 0; }
svg text { font-size: 13px; fill: #1a1a1a; }
table { border-collapse: collapse; font-size: 13px; width: 100%; table-layout: fixed; }
th, td { border: 1px solid #c8c8c8; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #eef1f5; }
td.history { white-space: pre-line; font-size: 12px; color: #333333; }
tr.reply td.label::before { content: "\21B3\00A0"; color: #777777; }
)";

using Counts = std::vector<std::pair<std::wstring, std::size_t>>;

// Counts in the order of first appearance, each key found through an index:
// a review may have as many authors as it has markups.
class Tally {
public:
    void count(const std::wstring& key)
    {
        const auto [found, added] = at_.try_emplace(key, counts_.size());
        if (added) {
            counts_.emplace_back(key, 1);
        } else {
            ++counts_[found->second].second;
        }
    }
    const Counts& counts() const { return counts_; }

private:
    Counts counts_;
    std::unordered_map<std::wstring, std::size_t> at_;
};

std::size_t largest(const Counts& counts)
{
    // Starts at 1 so that the result can be used as a divisor even when there are no counts.
    std::size_t most = 1;
    for (const auto& entry : counts) {
        most = std::max(most, entry.second);
    }
    return most;
}

// The charts pass int coordinates, which convert to std::size_t here; a negative one would come
// out as a huge number.
std::wstring number(std::size_t value)
{
    return std::to_wstring(value);
}

// A text of the document in an SVG label: isolated (FSI ... PDI), so that an
// override or a right-to-left text in it reorders nothing outside it; cut
// with an ellipsis (outside the isolate, so that it stands at the label's
// end) where it would run past the room it has, the whole text in the
// label's title, which a browser shows on hover. The room is reckoned in
// widths a little above those of the label's font (DejaVu Sans at 13 px) for
// ASCII, a broad letter for other characters and a wider one for those of the
// East Asian scripts and pictographs, none for a combining mark or a
// zero-width one.
std::wstring svgLabel(const std::wstring& text, int room)
{
    constexpr int kEllipsisWidth = 13;
    const auto widthOf = [](char32_t c) {
        if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF) {
            return 0;
        }
        if (c < 0x80) {
            const std::wstring_view narrow = L" .,:;'!|()[]{}ijlrtf/\\-`\"";
            const std::wstring_view broad = L"<>=+~^#%&@_";
            const wchar_t letter = static_cast<wchar_t>(c);
            if (letter == L'M' || letter == L'W' || letter == L'm' || letter == L'w') {
                return 13;
            }
            if (broad.find(letter) != std::wstring_view::npos) {
                return 11;
            }
            if (letter >= L'A' && letter <= L'Z') {
                return 10;
            }
            return narrow.find(letter) != std::wstring_view::npos ? 5 : 8;
        }
        if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
            c >= 0x1F000) {
            return 16;
        }
        return 12;
    };
    int width = 0;
    std::size_t cut = text.size();
    std::size_t fits = 0;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = text[at];
        std::size_t length = 1;
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            length = 2;
        }
        width += widthOf(c);
        if (width <= room - kEllipsisWidth) {
            fits = at + length;
        }
        if (width > room) {
            cut = fits;
            break;
        }
        at += length;
    }
    const std::wstring isolated = L"\u2068" + htmlEscaped(text.substr(0, cut)) + L"\u2069";
    return L"<title>" + htmlEscaped(text) + L"</title>" + isolated + (cut < text.size() ? L"\u2026" : L"");
}

// A text of the document in the page's HTML, isolated from what stands around it.
std::wstring isolatedHtml(const std::wstring& text)
{
    return L"<bdi>" + htmlEscaped(text) + L"</bdi>";
}

// One bar a row: the name at the left, the bar, its count at its end.
std::wstring barChart(const wchar_t* id, const std::wstring& title, const Counts& counts, const wchar_t* colour)
{
    const std::size_t most = largest(counts);
    const int height = static_cast<int>(counts.size()) * (kBarHeight + kBarGap) + kBarGap;
    const int width = kLabelWidth + kLongestBar + 60;
    std::wstring svg = L"<svg class=\"chart\" id=\"" + std::wstring(id) + L"\" xmlns=\"http://www.w3.org/2000/svg\" " +
                       L"width=\"" + number(width) + L"\" height=\"" + number(height) + L"\" role=\"img\" " +
                       L"aria-label=\"" + htmlEscaped(title) + L"\">\n";
    int y = kBarGap;
    for (const auto& [name, value] : counts) {
        const int length = std::max(2, static_cast<int>(value * kLongestBar / most));
        const int middle = y + kBarHeight / 2 + 5;
        svg += L"<g class=\"bar-row\"><text class=\"name\" x=\"" + number(kLabelWidth - 8) + L"\" y=\"" +
               number(middle) + L"\" text-anchor=\"end\">" + svgLabel(name, kLabelWidth - 8) +
               L"</text><rect class=\"bar\" x=\"" + number(kLabelWidth) + L"\" y=\"" + number(y) + L"\" width=\"" +
               number(length) + L"\" height=\"" + number(kBarHeight) + L"\" fill=\"" + colour +
               L"\"/><text class=\"count\" x=\"" + number(kLabelWidth + length + 6) + L"\" y=\"" + number(middle) +
               L"\">" + number(value) + L"</text></g>\n";
        y += kBarHeight + kBarGap;
    }
    return svg + L"</svg>\n";
}

// One column a day, oldest at the left, with its count above and its date below.
std::wstring dayChart(const Counts& days)
{
    const std::size_t most = largest(days);
    // Counts at least one column, so no days and one day both give 86 + 14 = 100, which the width
    // attribute raises to 120; two days give 186.
    const int width = std::max(1, static_cast<int>(days.size())) * (kColumnWidth + kColumnGap) + kColumnGap;
    // The y that all columns stand on, 24 + 160 = 184. The image goes on for two margins below it,
    // to 232, for the dates.
    const int base = kColumnMargin + kTallestColumn;
    std::wstring svg = L"<svg class=\"chart\" id=\"day-chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                       number(std::max(width, 120)) + L"\" height=\"" + number(base + 2 * kColumnMargin) +
                       L"\" role=\"img\" aria-label=\"Modifications per day\">\n";
    int x = kColumnGap;
    for (const auto& [day, value] : days) {
        // Scaled like the bars: with 5 on the busiest day, a day with 2 gets 2 * 160 / 5 = 64.
        const int length = std::max(2, static_cast<int>(value * kTallestColumn / most));
        const int middle = x + kColumnWidth / 2;
        // SVG's y grows downwards, so a column begins at base - length and reaches down to base; a
        // length of 64 starts at 120.
        svg += L"<g class=\"bar-row\"><rect class=\"bar\" x=\"" + number(x) + L"\" y=\"" + number(base - length) +
               L"\" width=\"" + number(kColumnWidth) + L"\" height=\"" + number(length) + L"\" fill=\"" + kDayColour +
               L"\"/><text class=\"count\" x=\"" + number(middle) + L"\" y=\"" + number(base - length - 6) +
               L"\" text-anchor=\"middle\">" + number(value) + L"</text><text class=\"name\" x=\"" + number(middle) +
               L"\" y=\"" + number(base + 18) + L"\" text-anchor=\"middle\" font-size=\"10\">" + htmlEscaped(day) +
               L"</text></g>\n";
        x += kColumnWidth + kColumnGap;
    }
    return svg + L"</svg>\n";
}

class Page {
public:
    explicit Page(const SummaryInput& input) : input_(input)
    {
        for (const StoredInstance& instance : input.document->instances) {
            if (instance.markupId) {
                // emplace keeps the first instance if two carry the same markup id.
                byMarkupId_.emplace(*instance.markupId, &instance);
            }
        }
        for (std::size_t at = 0; at < input.rows->size(); ++at) {
            const ReportRow& row = (*input.rows)[at];
            if (row.id != 0) {
                // A matched row that has no stored instance is entered under the empty id for the
                // moment; the erase below removes that entry.
                rowOf_.emplace(instanceOf(row) ? instanceOf(row)->instanceId : std::wstring(), at);
            }
        }
        // Without this, an instance with an empty parent could be hung under such a row instead of
        // becoming a root.
        rowOf_.erase(std::wstring());
        children_.resize(input.rows->size());
        // Needs a pass of its own after rowOf_ is complete, because a reply can come before its
        // parent in the report.
        for (std::size_t at = 0; at < input.rows->size(); ++at) {
            const StoredInstance* instance = instanceOf((*input.rows)[at]);
            const auto parent = instance ? rowOf_.find(instance->parent) : rowOf_.end();
            // A row naming itself as parent becomes a root. Longer rings pass this test and leave
            // their rows without a root, which table() makes up for.
            if (parent != rowOf_.end() && parent->second != at) {
                // Rows are added in ascending order, so replies to one markup keep the report's
                // order.
                children_[parent->second].push_back(at);
            } else {
                roots_.push_back(at);
            }
        }
    }

    std::wstring html()
    {
        Tally statuses;
        Tally authors;
        std::map<std::wstring, std::size_t> days;
        std::size_t markups = 0;
        for (const ReportRow& row : *input_.rows) {
            if (row.id == 0) {
                continue;
            }
            ++markups;
            statuses.count(row.status);
            authors.count(row.author);
            const StoredInstance* instance = instanceOf(row);
            const std::wstring modified = instance ? record::valueOf(*instance, record::kModified) : std::wstring();
            ++days[record::isStoredStamp(modified) ? modified.substr(0, kDateLength) : L"no date"];
        }
        const Counts perDay(days.begin(), days.end());
        std::wstring page = L"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Review "
                            L"summary: \u2068" +
                            htmlEscaped(input_.documentName) + L"\u2069</title>\n<style>" + kStyle +
                            L"</style>\n</head>\n<body>\n";
        page += L"<h1>Review summary: " + isolatedHtml(input_.documentName) + L"</h1>\n";
        page += L"<p class=\"when\">As of " + htmlEscaped(input_.madeAt) + L"; <span id=\"markup-count\">" +
                number(markups) + L"</span> markup(s)</p>\n";
        page += L"<h2>Markups per status</h2>\n" +
                barChart(L"status-chart", L"Markups per status", statuses.counts(), kStatusColour);
        page += L"<h2>Markups per author</h2>\n" +
                barChart(L"author-chart", L"Markups per author", authors.counts(), kAuthorColour);
        page += L"<h2>Modifications per day (UTC, by each markup's last modification)</h2>\n" + dayChart(perDay);
        page += L"<h2>Report</h2>\n" + table();
        return page + L"</body>\n</html>\n";
    }

private:
    const StoredInstance* instanceOf(const ReportRow& row) const
    {
        // Null when the document holds no instance with the row's id, so callers test the result
        // before using it.
        const auto found = byMarkupId_.find(row.id);
        return found == byMarkupId_.end() ? nullptr : found->second;
    }

    std::wstring table()
    {
        // Columns of fixed shares, so that no text, however long, takes the room of the others.
        std::wstring html = L"<table id=\"report\">\n<colgroup><col style=\"width: 4%\">";
        for (const int share : kColumnShares) {
            html += L"<col style=\"width: " + number(static_cast<std::size_t>(share)) + L"%\">";
        }
        html += L"</colgroup>\n<thead><tr><th>Id</th>";
        for (const std::wstring_view field : kReportFields) {
            html += L"<th>" + htmlEscaped(field) + L"</th>";
        }
        html += L"</tr></thead>\n<tbody>\n";
        std::vector<bool> shown(input_.rows->size(), false);
        for (const std::size_t root : roots_) {
            addRows(html, root, 0, shown);
        }
        // Replies in a ring of parents have no root to hang from.
        for (std::size_t at = 0; at < shown.size(); ++at) {
            if (!shown[at]) {
                addRows(html, at, 0, shown);
            }
        }
        return html + L"</tbody>\n</table>\n";
    }

    // The row, then its replies below it, one step further in, depth first.
    void addRows(std::wstring& html, std::size_t first, std::size_t firstDepth, std::vector<bool>& shown)
    {
        // A stack of its own instead of recursion, so a long chain of replies does not deepen the
        // call stack.
        std::vector<std::pair<std::size_t, std::size_t>> pending{{first, firstDepth}};
        while (!pending.empty()) {
            const auto [at, depth] = pending.back();
            pending.pop_back();
            // A ring leads back to a row already written; stopping here is what ends the walk.
            if (shown[at]) {
                continue;
            }
            shown[at] = true;
            addRow(html, (*input_.rows)[at], depth);
            // Pushed in reverse because the last one pushed is taken first: with replies 4 and 7,
            // row 4 and everything below it is written before 7.
            for (auto child = children_[at].rbegin(); child != children_[at].rend(); ++child) {
                pending.emplace_back(*child, depth + 1);
            }
        }
    }

    void addRow(std::wstring& html, const ReportRow& row, std::size_t depth)
    {
        const StoredInstance* instance = instanceOf(row);
        html += depth == 0 ? L"<tr>" : L"<tr class=\"reply\">";
        html += L"<td>" + (row.id == 0 ? std::wstring(L"?") : number(row.id)) + L"</td>";
        for (std::size_t field = 0; field < kReportFieldCount; ++field) {
            if (field == 1) {
                html += L"<td class=\"label\" style=\"padding-left: " + number(8 + depth * 20) + L"px\">";
            } else {
                html += field == kReportFieldCount - 1 ? L"<td class=\"history\">" : L"<td>";
            }
            // The history with its line breaks, as the document holds it; the report folds them.
            const std::wstring text = field == kReportFieldCount - 1 && instance
                                          ? record::valueOf(*instance, record::kHistory)
                                          : row.fields[field];
            html += isolatedHtml(text) + L"</td>";
        }
        html += L"</tr>\n";
    }

    const SummaryInput& input_;
    std::unordered_map<MarkupId, const StoredInstance*> byMarkupId_;
    // From instance id to row index, for finding the row of a parent.
    std::unordered_map<std::wstring, std::size_t> rowOf_;
    // Indexed like the rows: the entry at a row's index lists the indexes of its direct replies.
    std::vector<std::vector<std::size_t>> children_;
    std::vector<std::size_t> roots_;
};

} // namespace

std::string summaryPage(const SummaryInput& input)
{
    // The Page lives only for this expression, well within the lifetime of the input it refers to.
    return toUtf8(Page(input).html());
}

} // namespace demo
