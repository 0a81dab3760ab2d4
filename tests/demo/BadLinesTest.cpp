// A session with bad lines: each bad line is reported with its number and what
// was expected, and the good line after it still runs.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

// Runs one scripted demo session in which rejected lines alternate with valid ones, and checks
// that a rejected line costs only itself. A table pairs each bad line with the exact report it
// must draw. The test writes the session to a temporary file, runs the demo on it once, and then
// walks the output in table order. For each row it looks for the report and, from there on, for
// the echo and the effect of the good line, so the order of the output is checked as well as its
// text.
struct BadLine {
    // Holds no line break: the test adds one, and a second would shift the number of every later
    // line.
    const char* line;
    // The report that follows "line N: ".
    const char* message;
};

// Columns in the messages count from 1: in the row with the unknown escape, the opening quote is
// at column 12, the a at 13 and the backslash at 14.
const BadLine kBadLines[] = {
    {"stauts door Done", "unknown command \"stauts\"; did you mean status? (status <markup> <status>)"},
    {"frobnicate door",
     "unknown command \"frobnicate\"; expected one of create, status, notes, put, touch, select, delete, undo, unmap, "
     "list, history, show, report, markups, reviewer, export, summary, save, open, merge, import, help, quit"},
    {"help stauts", "help: unknown command \"stauts\"; did you mean status? (status <markup> <status>)"},
    // Digits of other scripts are no markup id: only ASCII digits are.
    {"show \xEF\xBC\x91",
     "show: no markup is named \"\xEF\xBC\x91\"; expected a name given by create, an instance id or a markup id"},
    {"show \xD9\xA1",
     "show: no markup is named \"\xD9\xA1\"; expected a name given by create, an instance id or a markup id"},
    {"status door", "status: expected status <markup> <status>"},
    {"status windoe Done",
     "status: no markup is named \"windoe\"; expected a name given by create, an instance id or a markup id"},
    {"show dor",
     "show: no markup is named \"dor\" (the nearest name is \"door\"); expected a name given by create, an instance id "
     "or a markup id"},
    {"status DOOR2 Done",
     "status: no markup is named \"DOOR2\" (the nearest name is \"door\"); expected a name given by create, an "
     "instance id or a markup id"},
    {"show 0", "show: expected a markup id from 1 to 2147483647, not 0"},
    {"show 2147483648", "show: expected a markup id from 1 to 2147483647, not 2147483648"},
    {"notes door \"[bob]\\nunfinished", "expected a closing quote for the text that opens at column 12"},
    {"notes door \"a\\tb\"", "unknown escape \\t at column 14; expected \\n, \\\" or \\\\"},
    {"status door \"Done\"x", "expected a blank after the closing quote at column 19"},
    {"status door Do\"ne\"", "expected a blank before the quote at column 15"},
    {"put door colour red",
     "put: unknown property \"colour\"; expected one of author, Label, Name, view, version, markupType, created, "
     "modified, displayType, mirrorText"},
    {"list door everything", "list: expected all, record or other, not \"everything\""},
    {"create door Text Again bob D-2 Sheet", "create: the name \"door\" is taken; expected a new name"},
    {"create 2nd Text Again bob D-2 Sheet",
     "create: expected a markup name that starts with a letter and holds letters, digits, - and _, not \"2nd\""},
    {"create note Text Again bob D-2 Sheet parent", "create: expected a value after \"parent\""},
    {"create note Text Again bob D-2 Sheet colour red",
     "create: expected \"parent <markup>\" or \"type <markup type>\" after the view, not \"colour\""},
    {"create note Text Again bob D-2 Sheet parent nobody",
     "create: no markup is named \"nobody\"; expected a name given by create, an instance id or a markup id"},
};

// The line that follows the bad line of the row: it must still run.
std::string goodLine(std::size_t row)
{
    // The row number makes each echo distinct, so the echo of an earlier row cannot pass for this
    // one.
    return "put door Label \"after row " + std::to_string(row) + "\"";
}

TEST(DemoBadLines, AreReportedWithTheirNumberAndTheSessionGoesOn)
{
    std::string script = "create door \"Rectangle Cloud\" \"Door\" alice \"D-1\" \"Sheet 1\"\n";
    for (std::size_t row = 0; row < std::size(kBadLines); ++row) {
        script += std::string(kBadLines[row].line) + "\n" + goodLine(row) + "\n";
    }
    const TemporaryFile session(script);

    const DemoRun run = runDemo({session.path()});
    const std::string output = toUtf8(run.output);

    // The session ends with 1 although it ran on past the bad lines.
    EXPECT_EQ(run.exitCode, 1u) << output;
    std::size_t searchFrom = 0;
    for (std::size_t row = 0; row < std::size(kBadLines); ++row) {
        const std::size_t badNumber = 2 + 2 * row;
        // The line breaks at both ends make the report match as a whole line, so extra text after
        // the message fails the row.
        const std::string report = "\nline " + std::to_string(badNumber) + ": " + kBadLines[row].message + "\n";
        const std::size_t reported = output.find(report, searchFrom);
        ASSERT_NE(reported, std::string::npos) << "row " << row << " (" << kBadLines[row].line << ")\n" << output;
        const std::string ran =
            "\n[" + std::to_string(badNumber + 1) + "] " + goodLine(row) + "\n  * MarkupModifiedMessage: door";
        // Starts at the report's beginning, not past its end, because the line break that closes
        // the report may be the one that opens the echo.
        const std::size_t goodRan = output.find(ran, reported);
        ASSERT_NE(goodRan, std::string::npos) << "row " << row << ": the next line did not run\n" << output;
        searchFrom = goodRan;
    }
}

} // namespace
} // namespace demotest
