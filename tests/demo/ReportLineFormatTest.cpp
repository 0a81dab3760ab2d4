// Report lines taken apart as the host guide documents them: quoted fields with doubled
// quotes, commas inside fields, lines of another form, and the cleaning of line breaks.
#include "report/ReportLineFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace demo {
namespace {

// One line and the parts expected from it. The four quotedParts are compared with fields 0, 1, 2
// and 7; fields 3 to 6 stay together as the middle until one of the split functions divides them.
struct Parsed {
    const char* what;
    const wchar_t* line;
    // Type name, label, name, history; null when the line has not the documented form.
    std::optional<std::array<const wchar_t*, 4>> quotedParts;
    // The text between the name and the history, without the commas around it. It is not compared
    // for a line that is refused.
    const wchar_t* middle;
};

// A comma inside quotes must not end a field. In the history "x"",""y" the doubled quotes stand
// for single ones, so it reads x","y although it looks like the border of two fields.
TEST(DemoReportLineFormat, TakesALineApartByItsQuotedFields)
{
    const Parsed rows[] = {
        {"plain", L"Cloud,\"Door\",\"D-1\",alice,2026-01-01 10:00,Question,2026-01-02 11:00,\"h\"",
         std::array{L"Cloud", L"Door", L"D-1", L"h"}, L"alice,2026-01-01 10:00,Question,2026-01-02 11:00"},
        {"doubled quotes", L"Text,\"say \"\"hi\"\"\",\"\",bob,c,s,m,\"\"\"\"",
         std::array{L"Text", L"say \"hi\"", L"", L"\""}, L"bob,c,s,m"},
        {"a quoted comma in the history", L"Text,\"a\",\"b\",bob,c,s,m,\"x\"\",\"\"y\"",
         std::array{L"Text", L"a", L"b", L"x\",\"y"}, L"bob,c,s,m"},
        {"a comma in the type name and author", L"A,B,\"l\",\"n\",Smith, J,c,s,m,\"h\"",
         std::array{L"A,B", L"l", L"n", L"h"}, L"Smith, J,c,s,m"},
        {"no quoted field", L"Cloud,Door,D-1,alice,c,s,m,h", std::nullopt, L""},
        {"a label that is not closed", L"Cloud,\"Door,\"D-1", std::nullopt, L""},
        {"no history at the end", L"Cloud,\"Door\",\"D-1\",alice,c,s,m,h", std::nullopt, L""},
        {"the history right after the name", L"Cloud,\"Door\",\"D-1\"\"h\"", std::nullopt, L""},
    };
    for (const Parsed& row : rows) {
        const std::optional<ReportLineParts> parts = parseReportLine(row.line);
        // Stops the test on a mismatch, because the expected parts are dereferenced below.
        ASSERT_EQ(parts.has_value(), row.quotedParts.has_value()) << row.what;
        if (!parts) {
            continue;
        }
        const std::array<const wchar_t*, 4>& expected = *row.quotedParts;
        EXPECT_EQ(parts->fields[0], expected[0]) << row.what;
        EXPECT_EQ(parts->fields[1], expected[1]) << row.what;
        EXPECT_EQ(parts->fields[2], expected[2]) << row.what;
        EXPECT_EQ(parts->fields[7], expected[3]) << row.what;
        EXPECT_EQ(parts->middle, row.middle) << row.what;
    }
}

// Only the markup's own author and status split a middle whose author holds a comma.
TEST(DemoReportLineFormat, SplitsTheMiddleByTheMarkupsAuthorAndStatus)
{
    // The middle is "Smith, J,01.02.2026, 10:00,Done,later": five commas where four fields need
    // only three.
    std::optional<ReportLineParts> parts =
        parseReportLine(L"T,\"l\",\"n\",Smith, J,01.02.2026, 10:00,Done,later,\"h\"");
    ASSERT_TRUE(parts);
    // The author fits the start, but no status Question follows, so the split is refused.
    EXPECT_FALSE(splitMiddle(*parts, L"Smith", L"Question"));
    EXPECT_FALSE(splitMiddle(*parts, L"Jones", L"Done"));
    ASSERT_TRUE(splitMiddle(*parts, L"Smith, J", L"Done"));
    EXPECT_EQ(parts->fields[3], L"Smith, J");
    EXPECT_EQ(parts->fields[4], L"01.02.2026, 10:00");
    EXPECT_EQ(parts->fields[5], L"Done");
    EXPECT_EQ(parts->fields[6], L"later");

    // Splits the same middle again without author or status, replacing the fields set above. Only
    // the first three commas count and spaces stay, so the last field takes the rest.
    splitMiddleAtCommas(*parts);
    EXPECT_EQ(parts->fields[3], L"Smith");
    EXPECT_EQ(parts->fields[4], L" J");
    EXPECT_EQ(parts->fields[5], L"01.02.2026");
    EXPECT_EQ(parts->fields[6], L" 10:00,Done,later");
}

// A text with both cleaned forms: line breaks as backslashes, the default, and line breaks kept as
// LF.
struct Cleaned {
    const wchar_t* text;
    const wchar_t* asBackslash;
    const wchar_t* kept;
};

// CR is dropped, then each pair of LF becomes one break. Three LF are a pair and a single one, so
// two breaks remain; CR LF twice is one pair and leaves one.
TEST(DemoReportLineFormat, CleansLineBreaksAsTheReportWritesThem)
{
    const Cleaned rows[] = {
        {L"a\r\nb", L"a\\b", L"a\nb"},
        {L"a\n\nb", L"a\\b", L"a\nb"},
        {L"a\n\n\nb", L"a\\\\b", L"a\n\nb"},
        {L"a\r\n\r\nb", L"a\\b", L"a\nb"},
        {L"\r", L"", L""},
    };
    for (const Cleaned& row : rows) {
        EXPECT_EQ(reportCleaned(row.text), row.asBackslash);
        EXPECT_EQ(reportCleaned(row.text, LineBreaks::Kept), row.kept);
    }
}

// The label stands in only when the name is empty and the version is 1.0 or empty; with 2.1 the
// name stays empty.
TEST(DemoReportLineFormat, NamesARecordOfAnotherVersionWithoutANameByItsLabel)
{
    EXPECT_EQ(reportNameField(L"", L"label", L"1.0"), L"label");
    EXPECT_EQ(reportNameField(L"", L"label", L""), L"label");
    EXPECT_EQ(reportNameField(L"", L"label", L"2.1"), L"");
    EXPECT_EQ(reportNameField(L"name", L"label", L"1.0"), L"name");
}

} // namespace
} // namespace demo
