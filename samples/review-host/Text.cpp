/*
 * Converts, quotes, splits and compares the texts that the demo reads and prints. splitLines finds
 * its breaks through firstLineBreak, whose narrow and wide forms share one template so that both
 * follow the same rules.
 */
#include "Text.h"

namespace demo {

std::wstring bstrText(BSTR text)
{
    // SysStringLen gives the stored length, so a text with a null character inside is not cut
    // short.
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

std::wstring inQuotes(std::wstring_view text)
{
    std::wstring result = L"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The CR of a CR LF pair is dropped, so the pair shows as one \n. A CR on its own is kept
        // as it is.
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
    // A CR at the very end may be the first half of a CR LF. With more text to come the answer
    // waits: "ab\r" gives nothing when more is true, and a break at 2 of length 1 when it is
    // false.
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
    // "a\r\n\nb" gives "a", an empty line and "b". A lone CR ends a line too, and an empty text
    // gives no lines.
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
    // Only A to Z are folded, so the result does not depend on the locale.
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace demo
