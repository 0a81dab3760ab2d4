// Splits a line of the session language into words. Words are separated by
// blanks; a word in double quotes may hold blanks and the escapes \n (a line
// break, CR LF), \" and \\. A line whose first word starts with # is a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace demo {

// The words of the line; none for a blank line or a comment. Throws
// CommandError saying what was expected when a quoted word is malformed.
std::vector<std::wstring> tokenize(std::wstring_view line);

// Whether the line is a comment (after leading blanks, it starts with #).
bool isComment(std::wstring_view line);

} // namespace demo
