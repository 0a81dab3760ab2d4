// Texts made safe for an HTML page.
#include "report/HtmlText.h"

namespace demo {

// Goes through the text once and appends to a separate string, so an ampersand it has written is
// not escaped again; text that comes in already escaped is, and "&lt;" turns into "&amp;lt;".
std::wstring htmlEscaped(std::wstring_view text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'&':
            escaped += L"&amp;";
            break;
        case L'<':
            escaped += L"&lt;";
            break;
        case L'>':
            escaped += L"&gt;";
            break;
        case L'"':
            escaped += L"&quot;";
            break;
        case L'\'':
            escaped += L"&#39;";
            break;
        default:
            if ((c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r') || c == 0x7F) {
                escaped += L'\xFFFD';
            } else {
                escaped += c;
            }
        }
    }
    return escaped;
}

} // namespace demo
