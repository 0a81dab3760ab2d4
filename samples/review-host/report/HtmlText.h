// Texts made safe for an HTML page: whatever a document holds is shown as
// text and never read as markup.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// The text with &, <, >, " and ' written as character references, fit for
// element content and for quoted attribute values alike. Control characters
// other than tab and line breaks, which HTML does not allow, become U+FFFD.
std::wstring htmlEscaped(std::wstring_view text);

} // namespace demo
