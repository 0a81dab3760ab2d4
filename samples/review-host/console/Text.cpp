// Conversions and display forms of the texts the demo reads and prints.
#include "console/Text.h"

#include <algorithm>
#include <cwctype>

namespace demo {

// Converts, quotes, splits and compares text for the console. The line break search is one
// template behind a narrow and a wide overload, so piped bytes and typed characters break by the
// same rule, and splitLines applies it repeatedly to a complete text. The word comparisons build
// on each other: nearness filters by length before it pays for editDistance. No function here
// keeps state between calls.
std::wstring bstrText(BSTR text)
{
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

std::wstring inQuotes(std::wstring_view text)
{
    std::wstring result = L"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The CR of a CR LF is dropped and the LF after it writes the escape, so the pair shows as
        // one \n.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
            continue;
        }
        switch (c) {
        case L'\n':
            result += L"\\n";
            break;
        case L'"':
            result += L"\\\"";
            break;
        case L'\\':
            result += L"\\\\";
            break;
        default:
            result += c;
        }
    }
    result += L'"';
    return result;
}

namespace {

template <class Char>
std::optional<LineBreak> lineBreakOf(std::basic_string_view<Char> text, bool more)
{
    const Char breaks[] = {Char('\r'), Char('\n')};
    const std::size_t at = text.find_first_of(std::basic_string_view<Char>(breaks, 2));
    if (at == std::basic_string_view<Char>::npos) {
        return std::nullopt;
    }
    if (text[at] == Char('\n')) {
        return LineBreak{at, 1};
    }
    if (at + 1 < text.size()) {
        return LineBreak{at, text[at + 1] == Char('\n') ? std::size_t{2} : std::size_t{1}};
    }
    // With more to come, "ab\r" gives nothing, because an LF may follow and would otherwise count
    // as a second break; without more, the break is at 2 with length 1.
    return more ? std::nullopt : std::optional(LineBreak{at, 1});
}

} // namespace

std::optional<LineBreak> firstLineBreak(std::string_view text, bool more)
{
    return lineBreakOf(text, more);
}

std::optional<LineBreak> firstLineBreak(std::wstring_view text, bool more)
{
    return lineBreakOf(text, more);
}

std::vector<std::wstring> splitLines(std::wstring_view text)
{
    std::vector<std::wstring> lines;
    // "a\r\n\nb" gives "a", an empty line and "b"; an empty text gives no lines.
    while (!text.empty()) {
        const std::optional<LineBreak> end = firstLineBreak(text, false);
        if (!end) {
            lines.emplace_back(text);
            break;
        }
        lines.emplace_back(text.substr(0, end->at));
        text.remove_prefix(end->at + end->length);
    }
    return lines;
}

bool sameWord(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::size_t editDistance(std::wstring_view a, std::wstring_view b)
{
    const auto folded = [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); };
    // One row of the distance table is enough: after pass i, row[j] is the distance between the
    // first i letters of a and the first j of b.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // This is the previous pass's value, saved before it is overwritten because the next
            // column needs it as its diagonal.
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (folded(a[i - 1]) == folded(b[j - 1]) ? 0 : 1);
            row[j] = std::min({change, above + 1, row[j - 1] + 1});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<std::size_t> nearness(std::wstring_view text, std::wstring_view word)
{
    constexpr std::size_t kFarthestSuggestion = 2;
    // Each added or dropped letter changes the length by one, so the difference in length is a
    // lower bound on the distance.
    const std::size_t lengths = text.size() > word.size() ? text.size() - word.size() : word.size() - text.size();
    if (lengths > kFarthestSuggestion) {
        return std::nullopt;
    }
    const std::size_t distance = editDistance(text, word);
    // The second condition stops short texts from matching by being wholly replaced: "ab" against
    // "xy" has distance 2, which is not below its size of 2.
    return distance <= kFarthestSuggestion && distance < text.size() ? std::optional(distance) : std::nullopt;
}

bool isAsciiNumber(std::wstring_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

} // namespace demo
