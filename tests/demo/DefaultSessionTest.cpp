// The built-in session, played end to end through the registered Tessel.dll,
// gives the transcript that the repository keeps beside this test; the report
// it exports reads back as CSV with the report's fields.
#include "CsvReader.h"
#include "DemoRun.h"
#include "TranscriptMask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

// The session saves and exports into the folder it runs in.
constexpr wchar_t kSavedDocument[] = L"level-1-review.json";
constexpr wchar_t kExportedReport[] = L"level-1-review.csv";
const std::vector<std::wstring> kReportFields = {L"type name", L"label",  L"name",     L"author",
                                                 L"created",   L"status", L"modified", L"history"};

// Copied beside the test program by the build.
std::wstring expectedTranscript()
{
    return readTextFile(programFolder() + L"demo-transcripts\\default-session.txt");
}

// The report lines of the transcript's last report, without their indent.
std::vector<std::wstring> reportLines(const std::wstring& output)
{
    std::vector<std::wstring> lines;
    const std::wstring header = L"\n    type name,label,name,author,created,status,modified,history\n";
    std::size_t at = output.rfind(header);
    if (at == std::wstring::npos) {
        return lines;
    }
    at += header.size();
    while (output.compare(at, 4, L"    ") == 0) {
        const std::size_t end = output.find(L'\n', at);
        lines.push_back(output.substr(at + 4, end - at - 4));
        at = end + 1;
    }
    return lines;
}

std::wstring quoted(const std::wstring& field)
{
    std::wstring text = L"\"";
    for (const wchar_t c : field) {
        text += c == L'"' ? L"\"\"" : std::wstring(1, c);
    }
    return text + L"\"";
}

// A field of the export as the report writes it: each line break a backslash.
std::wstring reportForm(const std::wstring& field)
{
    std::wstring text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == L'\r' && at + 1 < field.size() && field[at + 1] == L'\n') {
            continue;
        }
        text += field[at] == L'\n' ? L'\\' : field[at];
    }
    return text;
}

// A CSV row written back the way the module writes its report line: the
// label, the name and the history quoted, the other fields as they are.
std::wstring asReportLine(const std::vector<std::wstring>& row)
{
    return row[0] + L"," + quoted(reportForm(row[1])) + L"," + quoted(reportForm(row[2])) + L"," + row[3] + L"," +
           row[4] + L"," + row[5] + L"," + row[6] + L"," + quoted(reportForm(row[7]));
}

class DemoDefaultSession : public testing::Test {
protected:
    void TearDown() override
    {
        DeleteFileW(kSavedDocument);
        DeleteFileW(kExportedReport);
    }
};

TEST_F(DemoDefaultSession, PlaysToTheExpectedTranscriptAndExportsItsReport)
{
    const DemoRun run = runDemo({});

    EXPECT_EQ(run.exitCode, 0u) << toUtf8(run.output);
    const std::wstring expected = expectedTranscript();
    ASSERT_FALSE(expected.empty()) << "the expected transcript is missing";
    EXPECT_EQ(toUtf8(maskTranscript(run.output, currentUserName())), toUtf8(expected));

    const std::vector<std::wstring> report = reportLines(run.output);
    ASSERT_EQ(report.size(), 6u) << toUtf8(run.output);
    const std::string bytes = readBytes(kExportedReport);
    const std::vector<std::vector<std::wstring>> rows = readCsv(bytes);
    ASSERT_EQ(rows.size(), report.size() + 1) << bytes;
    EXPECT_EQ(rows[0], kReportFields);
    for (std::size_t at = 0; at < report.size(); ++at) {
        ASSERT_EQ(rows[at + 1].size(), kReportFields.size()) << "row " << at + 1;
        EXPECT_EQ(toUtf8(asReportLine(rows[at + 1])), toUtf8(report[at])) << "row " << at + 1;
    }
}

// The banner shows the architecture of the host and the version that the
// registered Tessel.dll carries in its resources: the project's version.
TEST_F(DemoDefaultSession, TheBannerShowsTheVersionOfTessel)
{
    const DemoRun run = runDemo({});

    const std::wstring banner = run.output.substr(0, run.output.find(L'\n'));
    EXPECT_NE(banner.find(L"with Tessel.dll " TESSEL_VERSION L":"), std::wstring::npos) << toUtf8(banner);
#if defined(_WIN64)
    EXPECT_TRUE(banner.starts_with(L"Tessel review host (x64) ")) << toUtf8(banner);
#else
    EXPECT_TRUE(banner.starts_with(L"Tessel review host (x86) ")) << toUtf8(banner);
#endif
}

} // namespace
} // namespace demotest
