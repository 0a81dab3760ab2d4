// Lines of the map report: the eight fields, the quoting of label, name and history, the name
// rule, and the cleaning of line breaks, appended to what the report holds.
#include "idmap/ReportLine.h"

#include <gtest/gtest.h>

#include <string>

using tessel::appendReportLine;
using tessel::ReportFields;

namespace {

// Starts from an empty string, so the result is exactly what one call appends, the closing line
// feed included.
std::wstring lineOf(const ReportFields& fields)
{
    std::wstring line;
    appendReportLine(line, fields);
    return line;
}

// A complete record in which each field has its own text, so a field in the wrong place shows in
// the expected line. The version is not printed; it just steers the name rule.
ReportFields sample()
{
    ReportFields fields;
    fields.typeName = L"Cloud";
    fields.label = L"Label";
    fields.name = L"Name";
    fields.version = L"2.1";
    fields.author = L"Ann";
    fields.created = L"created";
    fields.status = L"Open";
    fields.modified = L"modified";
    fields.history = L"History";
    return fields;
}

TEST(ReportLine, FieldsQuotingAndTheNameRule)
{
    struct Row {
        // Changes one sample record for its row; lambdas without captures convert to this plain
        // function pointer.
        const char* kind;
        void (*change)(ReportFields&);
        const wchar_t* expected;
    };
    const Row rows[] = {
        {"all fields", [](ReportFields&) {}, L"Cloud,\"Label\",\"Name\",Ann,created,Open,modified,\"History\"\n"},
        {"quotes doubled in the quoted fields",
         [](ReportFields& f) {
             // Each quote inside is doubled and the field is then enclosed, so a name of one quote
             // comes out as four.
             f.label = L"a\"b";
             f.name = L"\"";
             f.history = L"say \"no\"";
         },
         L"Cloud,\"a\"\"b\",\"\"\"\",Ann,created,Open,modified,\"say \"\"no\"\"\"\n"},
        {"other fields as they are",
         [](ReportFields& f) {
             // Type, author and status go out without quotes or doubling, so the comma in this
             // author looks like a separator in the line. An empty status leaves two commas in a
             // row.
             f.typeName = L"Ty\"pe";
             f.author = L"A, \"B\"";
             f.status = L"";
         },
         L"Ty\"pe,\"Label\",\"Name\",A, \"B\",created,,modified,\"History\"\n"},
        {"empty name of a 2.1 record", [](ReportFields& f) { f.name = {}; },
         L"Cloud,\"Label\",\"\",Ann,created,Open,modified,\"History\"\n"},
        {"empty name of an older record",
         [](ReportFields& f) {
             // For a version other than 2.1, an empty name is replaced by the label.
             f.name = {};
             f.version = L"2.0";
         },
         L"Cloud,\"Label\",\"Label\",Ann,created,Open,modified,\"History\"\n"},
        {"empty name, version not exactly 2.1",
         [](ReportFields& f) {
             // The trailing space makes this another version than 2.1, so the label steps in, and
             // its quote is doubled in both places.
             f.name = {};
             f.label = L"x\"y";
             f.version = L"2.1 ";
         },
         L"Cloud,\"x\"\"y\",\"x\"\"y\",Ann,created,Open,modified,\"History\"\n"},
        {"empty name, no version",
         [](ReportFields& f) {
             // A missing version counts as an older record too.
             f.name = {};
             f.version = {};
         },
         L"Cloud,\"Label\",\"Label\",Ann,created,Open,modified,\"History\"\n"},
        {"name of an older record kept", [](ReportFields& f) { f.version = L"1.0"; },
         L"Cloud,\"Label\",\"Name\",Ann,created,Open,modified,\"History\"\n"},
        {"history lines joined by CR LF", [](ReportFields& f) { f.history = L"one\r\ntwo"; },
         L"Cloud,\"Label\",\"Name\",Ann,created,Open,modified,\"one\\two\"\n"},
        {"history lines with a blank line between", [](ReportFields& f) { f.history = L"one\r\n\r\ntwo"; },
         L"Cloud,\"Label\",\"Name\",Ann,created,Open,modified,\"one\\two\"\n"},
        {"three line feeds", [](ReportFields& f) { f.history = L"one\n\n\ntwo"; },
         L"Cloud,\"Label\",\"Name\",Ann,created,Open,modified,\"one\\\\two\"\n"},
        {"line breaks in every field",
         [](ReportFields& f) {
             f.label = L"l\nl";
             f.author = L"a\r\nb";
             // A line feed at the very end also becomes a backslash, which then stands directly
             // before the closing quote and does not escape it.
             f.history = L"end\n";
         },
         L"Cloud,\"l\\l\",\"Name\",a\\b,created,Open,modified,\"end\\\"\n"},
        {"everything empty", [](ReportFields& f) { f = ReportFields(); }, L",\"\",\"\",,,,,\"\"\n"},
    };
    for (const Row& row : rows) {
        // A fresh sample for each row, so no change carries over to the next.
        ReportFields fields = sample();
        row.change(fields);
        EXPECT_EQ(row.expected, lineOf(fields)) << row.kind;
    }
}

TEST(ReportLine, LineBreakCleaning)
{
    struct Row {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // Carriage returns vanish first, then line feeds are taken in pairs from the left, and a pair
    // or a single one left over gives one backslash. Three feeds are a pair and a single, so two
    // backslashes; four are two pairs, also two. In "\n\r\n" the feeds become neighbours once the
    // return is gone, so they count as one pair.
    const Row rows[] = {
        {L"", L""},
        {L"\r", L""},
        {L"a\rb", L"ab"},
        {L"\n", L"\\"},
        {L"\n\n", L"\\"},
        {L"\n\n\n", L"\\\\"},
        {L"\n\n\n\n", L"\\\\"},
        {L"\n\r\n", L"\\"},
        {L"\r\n\r\n\r\n", L"\\\\"},
        {L"a\n\r\r\nb\nc", L"a\\b\\c"},
        {L"a\nb\n\nc", L"a\\b\\c"},
        {L"\\", L"\\"},
    };
    for (const Row& row : rows) {
        // Each field is cleaned alike; the pairs do not reach across the separators.
        ReportFields fields;
        fields.typeName = row.text;
        fields.author = row.text;
        fields.history = row.text;
        // A name of its own keeps the name rule out of these lines, as the version is empty here.
        fields.name = L"n";
        const std::wstring cleaned = row.expected;
        EXPECT_EQ(cleaned + L",\"\",\"n\"," + cleaned + L",,,,\"" + cleaned + L"\"\n", lineOf(fields))
            << "row " << (&row - rows);
    }
    // The author ends with a feed and the next field begins with one. Each gives its own
    // backslash, where a pair would have given a single one.
    ReportFields split;
    split.author = L"a\n";
    split.created = L"\nb";
    split.name = L"n";
    EXPECT_EQ(L",\"\",\"n\",a\\,\\b,,,\"\"\n", lineOf(split));
}

TEST(ReportLine, AppendsToTheReport)
{
    // The report already holds a line with its line feed. That feed must survive, so cleaning may
    // touch the appended fields but not the text before them.
    std::wstring report = L"first line\n";
    ReportFields fields = sample();
    appendReportLine(report, fields);
    // The same record is used again with another label; the second line must follow the first
    // without a gap or a repeat.
    fields.label = L"second";
    appendReportLine(report, fields);
    EXPECT_EQ(L"first line\nCloud,\"Label\",\"Name\",Ann,created,Open,modified,\"History\"\n"
              L"Cloud,\"second\",\"Name\",Ann,created,Open,modified,\"History\"\n",
              report);
}

} // namespace
