// The built-in session, played end to end through the registered Tessel.dll,
// gives the transcript that the repository keeps beside this test; the report
// it exports reads back as CSV with the report's fields, and its web
// annotations read back with every record field where README.md puts it.
#include "CsvReader.h"
#include "DemoRun.h"
#include "TranscriptMask.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace demotest {
namespace {

// The session saves and exports into the folder it names, below the one it runs in.
constexpr wchar_t kOutputFolder[] = L"review-output";
constexpr wchar_t kSavedDocument[] = L"review-output\\level-1-review.json";
constexpr wchar_t kExportedReport[] = L"review-output\\level-1-review.csv";
constexpr wchar_t kSecondReviewer[] = L"review-output\\level-1-review-erin.json";
constexpr wchar_t kSummaryPage[] = L"review-output\\level-1-review.html";
constexpr wchar_t kAnnotations[] = L"review-output\\level-1-review.jsonld";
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
        for (const wchar_t* file : {kSavedDocument, kExportedReport, kSecondReviewer, kSummaryPage, kAnnotations}) {
            DeleteFileW(file);
        }
        // Empty once its files are gone: whatever else is there stays, and so does the folder then.
        RemoveDirectoryW(kOutputFolder);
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

using nlohmann::json;

// The view's "urn:" form as README.md gives it: its UTF-8 bytes outside A-Z, a-z, 0-9 and -._~ percent-encoded.
std::string viewUrn(const std::string& view)
{
    std::string urn = "urn:tessel:view:";
    for (const char c : view) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            urn += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            urn += escaped;
        }
    }
    return urn;
}

std::string property(const json& instance, const std::string& name)
{
    for (const json& entry : instance["properties"]) {
        if (entry["name"] == name) {
            return entry["value"].get<std::string>();
        }
    }
    return {};
}

// The value of the body with that purpose; fails the test unless there is exactly one.
std::string bodyValue(const json& annotation, const std::string& purpose)
{
    std::string value;
    std::size_t found = 0;
    for (const json& body : annotation["body"]) {
        if (body.value("purpose", "") == purpose) {
            EXPECT_EQ(body.value("type", ""), "TextualBody") << purpose;
            value = body.value("value", "");
            ++found;
        }
    }
    EXPECT_EQ(found, 1u) << "bodies with purpose " << purpose << " in " << annotation["id"];
    return value;
}

TEST_F(DemoDefaultSession, ExportsItsMarkupsAsWebAnnotations)
{
    const DemoRun run = runDemo({});
    ASSERT_EQ(run.exitCode, 0u) << toUtf8(run.output);

    const json annotations = json::parse(readBytes(kAnnotations));
    const json saved = json::parse(readBytes(kSavedDocument));
    ASSERT_TRUE(annotations.is_array());
    ASSERT_EQ(annotations.size(), saved["instances"].size());
    std::size_t replies = 0;
    for (std::size_t at = 0; at < annotations.size(); ++at) {
        const json& annotation = annotations[at];
        const json& instance = saved["instances"][at];
        const std::string instanceId = instance["instanceId"].get<std::string>();
        SCOPED_TRACE(instanceId);
        // The model's required terms.
        ASSERT_TRUE(annotation.contains("@context"));
        const json& context = annotation["@context"];
        EXPECT_TRUE(context == "http://www.w3.org/ns/anno.jsonld" ||
                    (context.is_array() && !context.empty() && context[0] == "http://www.w3.org/ns/anno.jsonld"))
            << context;
        EXPECT_EQ(annotation.value("type", ""), "Annotation");
        ASSERT_TRUE(annotation.contains("target"));
        // Every record field where README.md puts it.
        EXPECT_EQ(annotation.value("id", ""), "urn:tessel:instance:" + instanceId);
        EXPECT_EQ(property(instance, "InstanceId"), instanceId);
        EXPECT_EQ(annotation["creator"].value("name", ""), property(instance, "Author"));
        EXPECT_EQ(annotation.value("created", ""), property(instance, "Created") + "Z");
        EXPECT_EQ(annotation.value("modified", ""), property(instance, "Modified") + "Z");
        EXPECT_EQ(bodyValue(annotation, "describing"), property(instance, "Label"));
        EXPECT_EQ(bodyValue(annotation, "commenting"), property(instance, "History"));
        EXPECT_EQ(bodyValue(annotation, "oa:assessing"), property(instance, "Status"));
        EXPECT_EQ(bodyValue(annotation, "tagging"), property(instance, "_MarkupType"));
        const std::string parent = property(instance, "ParentId");
        if (parent.empty()) {
            EXPECT_EQ(annotation.value("motivation", ""), "commenting");
            EXPECT_EQ(annotation["target"].value("source", ""), viewUrn(property(instance, "_view")));
        } else {
            ++replies;
            EXPECT_EQ(annotation.value("motivation", ""), "replying");
            EXPECT_EQ(annotation["target"], "urn:tessel:instance:" + parent);
            EXPECT_EQ(annotation.value("tessel:view", ""), viewUrn(property(instance, "_view")));
        }
        EXPECT_EQ(annotation.value("tessel:markupId", 0), instance.value("markupId", -1));
        EXPECT_EQ(annotation.value("tessel:name", ""), property(instance, "Name"));
        EXPECT_EQ(annotation.value("tessel:version", ""), property(instance, "_Version"));
        EXPECT_EQ(annotation.value("tessel:displayType", ""), property(instance, "_DisplayType"));
        EXPECT_EQ(annotation.value("tessel:mirrorText", ""), property(instance, "_MirrorText"));
    }
    EXPECT_EQ(replies, 1u) << "the reply to the door";
}

} // namespace
} // namespace demotest
