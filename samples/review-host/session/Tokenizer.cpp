// A line of the session language split into words.
#include "session/Tokenizer.h"

#include "console/Failures.h"

namespace demo {

namespace {

// Only space and tab separate words; any other character, a carriage return included, becomes part
// of a word.
bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::size_t skipBlanks(std::wstring_view line, std::size_t at)
{
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    return at;
}

std::wstring column(std::size_t at)
{
    // Indexes count from 0 and reported columns from 1, so index 4 reads as column 5.
    return L" at column " + std::to_wstring(at + 1);
}

// Reads the quoted word that opens at line[at]; at ends after the closing quote.
std::wstring quotedWord(std::wstring_view line, std::size_t& at)
{
    const std::size_t opening = at++;
    std::wstring word;
    while (at < line.size()) {
        const wchar_t c = line[at++];
        if (c == L'"') {
            // A closing quote must end the word: "a"b is refused at column 4, where the b stands.
            if (at < line.size() && !isBlank(line[at])) {
                throw CommandError(L"expected a blank after the closing quote" + column(at));
            }
            return word;
        }
        if (c != L'\\') {
            word += c;
            continue;
        }
        // A backslash that ends the line has nothing to escape, so the loop ends and the missing
        // closing quote is reported.
        if (at == line.size()) {
            break;
        }
        const wchar_t escaped = line[at++];
        switch (escaped) {
        case L'n':
            word += L"\r\n";
            break;
        case L'"':
        case L'\\':
            word += escaped;
            break;
        default:
            // Here at is already past the escaped character, so at - 2 is the index of the
            // backslash.
            throw CommandError(L"unknown escape \\" + std::wstring(1, escaped) + column(at - 2) +
                               L"; expected \\n, \\\" or \\\\");
        }
    }
    throw CommandError(L"expected a closing quote for the text that opens" + column(opening));
}

// Backslashes stay literal here, since escapes are handled only inside quotes.
std::wstring bareWord(std::wstring_view line, std::size_t& at)
{
    const std::size_t start = at;
    while (at < line.size() && !isBlank(line[at])) {
        if (line[at] == L'"') {
            throw CommandError(L"expected a blank before the quote" + column(at));
        }
        ++at;
    }
    return std::wstring(line.substr(start, at - start));
}

} // namespace

bool isComment(std::wstring_view line)
{
    const std::size_t first = skipBlanks(line, 0);
    return first < line.size() && line[first] == L'#';
}

std::vector<std::wstring> tokenize(std::wstring_view line)
{
    std::vector<std::wstring> words;
    if (isComment(line)) {
        return words;
    }
    std::size_t at = skipBlanks(line, 0);
    while (at < line.size()) {
        // Both readers advance at by at least one character and stop at a blank or the line's end,
        // so the loop terminates. An empty pair of quotes still adds an empty word.
        words.push_back(line[at] == L'"' ? quotedWord(line, at) : bareWord(line, at));
        at = skipBlanks(line, at);
    }
    return words;
}

} // namespace demo
