// Lines of the session language split into words, and the malformed ones.
#include "console/Failures.h"
#include "console/Text.h"
#include "session/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo {
namespace {

// The tests feed single lines to tokenize() and compare the words, or the message of the
// CommandError it throws; the last one sends text through inQuotes() and back. Wide strings pass
// through this helper so that failures print as UTF-8.
std::string narrow(const std::wstring& text)
{
    return toUtf8(text);
}

struct Split {
    const wchar_t* line;
    std::vector<std::wstring> words;
};

TEST(DemoTokenizer, SplitsWordsAtBlanksAndKeepsQuotedTextWhole)
{
    // Escapes count only inside quotes: there \n becomes CR LF, while the unquoted
    // C:\plans\level#1 keeps its backslashes. Its # starts no comment either, as it stands inside
    // a word.
    const Split rows[] = {
        {L"", {}},
        {L" \t ", {}},
        {L"# a comment \"with an open quote", {}},
        {L"   # an indented comment", {}},
        {L"report", {L"report"}},
        {L"  status\tdoor   Done  ", {L"status", L"door", L"Done"}},
        {L"status door \"For Review\"", {L"status", L"door", L"For Review"}},
        {L"put door Label \"\"", {L"put", L"door", L"Label", L""}},
        {L"notes door \"[bob]\\nline two\"", {L"notes", L"door", L"[bob]\r\nline two"}},
        {L"put door Label \"a \\\"b\\\" c:\\\\d\"", {L"put", L"door", L"Label", L"a \"b\" c:\\d"}},
        {L"put door Label C:\\plans\\level#1", {L"put", L"door", L"Label", L"C:\\plans\\level#1"}},
        {L"\"create\" door", {L"create", L"door"}},
    };
    for (const Split& row : rows) {
        EXPECT_EQ(tokenize(row.line), row.words) << narrow(row.line);
    }
}

struct Malformed {
    const wchar_t* line;
    const wchar_t* message;
};

TEST(DemoTokenizer, SaysWhatItExpectedOfAMalformedLine)
{
    // Columns count from 1. In the third row the quote is at 12, the a at 13 and the backslash at
    // 14, the column reported.
    const Malformed rows[] = {
        {L"notes door \"open", L"expected a closing quote for the text that opens at column 12"},
        {L"notes door \"ends in a backslash\\", L"expected a closing quote for the text that opens at column 12"},
        {L"notes door \"a\\tb\"", L"unknown escape \\t at column 14; expected \\n, \\\" or \\\\"},
        {L"status door \"Done\"x", L"expected a blank after the closing quote at column 19"},
        {L"status door Do\"ne\"", L"expected a blank before the quote at column 15"},
    };
    for (const Malformed& row : rows) {
        try {
            tokenize(row.line);
            // Reached only when tokenize() returns without throwing.
            ADD_FAILURE() << narrow(row.line) << ": no error";
        } catch (const CommandError& error) {
            EXPECT_EQ(narrow(error.message()), narrow(row.message)) << narrow(row.line);
        }
    }
}

TEST(DemoTokenizer, ReadsBackWhatTheDemoPrintsInQuotes)
{
    // The last two need their backslashes doubled: otherwise the trailing one would escape the
    // closing quote, and \n would come back as a line break.
    const std::wstring texts[] = {
        L"",    L"plain", L"two words", L"[alice  round 1]\r\nTurn the door.", L"a \"quoted\" word", L"C:\\plans\\",
        L"\\n",
    };
    for (const std::wstring& text : texts) {
        const std::vector<std::wstring> words = tokenize(L"put door Label " + inQuotes(text));
        // An empty text must still count as the fourth word.
        ASSERT_EQ(words.size(), 4u) << narrow(text);
        EXPECT_EQ(words[3], text) << narrow(text);
    }
}

} // namespace
} // namespace demo
