// save and open through the demo as a reviewer uses them: a document saved,
// opened again and reviewed on keeps its markups and grows their histories;
// a file that cannot be opened is refused with what is wrong and where, and
// the open document stays as it was; a save that cannot complete leaves the
// previous file as it was.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <windows.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

const std::string kCreate = "create door \"Rectangle Cloud\" \"Door swing\" alice \"D-1\" \"Sheet 1\"\n"
                            "create reply Text \"Re: door\" bob \"D-1-R\" \"Sheet 1\" parent door\n";

// The lines of the output between the line that starts with from and the next "[" line.
std::vector<std::string> section(const std::string& output, const std::string& from)
{
    std::vector<std::string> lines;
    std::size_t at = output.find("\n" + from);
    if (at == std::string::npos) {
        return lines;
    }
    at = output.find('\n', at + 1);
    while (at != std::string::npos && at + 1 < output.size() && output[at + 1] != '[') {
        const std::size_t end = output.find('\n', at + 1);
        lines.push_back(output.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end;
    }
    return lines;
}

// The history field of a report line: the last quoted field.
std::string historyField(const std::string& line)
{
    const std::size_t opening = line.rfind(",\"");
    return opening == std::string::npos ? std::string() : line.substr(opening + 2, line.size() - opening - 3);
}

std::wstring temporaryName(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// A document file that a session saves, in the temporary folder; deleted when the test ends,
// however it ends.
class SavedFile {
public:
    explicit SavedFile(const wchar_t* name) : file_(temporaryName(name)) {}
    ~SavedFile() { DeleteFileW(file_.c_str()); }
    SavedFile(const SavedFile&) = delete;
    SavedFile& operator=(const SavedFile&) = delete;

    const std::wstring& file() const { return file_; }
    std::string path() const { return toUtf8(file_); }
    // The lines that save the open document to the file and open it again from there.
    std::string saveAndOpen() const { return "save " + path() + "\nopen " + path() + "\n"; }
    // The document as saved; null when nothing was.
    nlohmann::json stored() const
    {
        const std::string text = toUtf8(readTextFile(file_));
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }

private:
    std::wstring file_;
};

TEST(DemoDocumentFile, SavedAndOpenedAgainKeepsTheMarkupsAndGrowsTheirHistories)
{
    const SavedFile file(L"tessel-round-trip.json");
    const std::string script = kCreate +
                               "status door Question\n"
                               "notes door \"[alice  round 1]\\nMove the duct.\"\n"
                               "report\n" +
                               file.saveAndOpen() +
                               "report\n"
                               "status door Done\n"
                               "report\n"
                               "history door\n";
    const TemporaryFile session(script);

    const DemoRun run = runDemo({session.path()});
    const std::string output = toUtf8(run.output);

    ASSERT_EQ(run.exitCode, 0u) << output;
    const std::vector<std::string> saved = section(output, "[5] report");
    const std::vector<std::string> opened = section(output, "[8] report");
    const std::vector<std::string> reviewed = section(output, "[10] report");
    ASSERT_EQ(saved.size(), 4u) << output;
    EXPECT_EQ(opened, saved) << "the opened document reports the same markups";
    ASSERT_EQ(reviewed.size(), saved.size()) << output;
    const std::string before = historyField(saved[2]);
    const std::string after = historyField(reviewed[2]);
    EXPECT_NE(before.find("Status changed to: Question"), std::string::npos) << saved[2];
    EXPECT_TRUE(after.ends_with(before) && after.size() > before.size()) << after;
    EXPECT_NE(after.find("Status changed to: Done"), std::string::npos) << after;
    EXPECT_NE(output.find("door: original history:\n    | [alice  round 1]\n    | Status changed to: Question\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("  * MarkupCreatedMessage: reply [__Markup_Instance_Id__2147483645]"), std::string::npos);

    const nlohmann::json stored = file.stored();
    ASSERT_FALSE(stored.is_null()) << "nothing was saved";
    EXPECT_EQ(stored["format"], "tessel-review");
    EXPECT_EQ(stored["version"], 1);
    EXPECT_EQ(stored["nextMarkupId"], 3);
    EXPECT_EQ(stored["nextInstanceNumber"], 2147483644);
    ASSERT_EQ(stored["instances"].size(), 2u);
    EXPECT_EQ(stored["instances"][1]["name"], "reply");
    EXPECT_EQ(stored["instances"][1]["markupId"], 2);
    EXPECT_EQ(stored["instances"][1]["parent"], "__Markup_Instance_Id__2147483646");
}

// A reply whose markup was deleted keeps its link, and an unmapped instance
// stays in the document without a markup id: both open again.
TEST(DemoDocumentFile, KeepsAnOrphanedReplyAndAnUnmappedInstance)
{
    const SavedFile file(L"tessel-orphan.json");
    const std::string script = kCreate +
                               "create note Text Note carol N-1 \"Sheet 1\"\n"
                               "delete door\n"
                               "unmap note\n" +
                               file.saveAndOpen() +
                               "markups\n"
                               "show note\n";
    const TemporaryFile session(script);

    const DemoRun run = runDemo({session.path()});
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find("  saved 2 instance(s), 1 of them mapped markups, to "), std::string::npos) << output;
    EXPECT_NE(output.find("  1 markup(s), in the report's order: id name, type name, label, status, author\n"
                          "    2 reply, "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("line 9: show: markup \"note\" is not in the id map"), std::string::npos) << output;
    const nlohmann::json stored = file.stored();
    ASSERT_FALSE(stored.is_null()) << "nothing was saved";
    ASSERT_EQ(stored["instances"].size(), 2u);
    EXPECT_EQ(stored["instances"][0]["parent"], "__Markup_Instance_Id__2147483646");
    EXPECT_FALSE(stored["instances"][1].contains("markupId"));
    EXPECT_EQ(stored["instances"][1]["name"], "note");
}

// A document as another tool might write it: one older "1.0" record without a
// markup type, and an instance that is not in the id map.
const char kHandWritten[] = R"({
  "format": "tessel-review",
  "version": 1,
  "nextMarkupId": 8,
  "nextInstanceNumber": 90,
  "instances": [
    {
      "instanceId": "__Markup_Instance_Id__100",
      "markupId": 7,
      "name": "old",
      "properties": [
        {"name": "History", "value": "", "category": "", "type": "string"},
        {"name": "Label", "value": "Old cloud", "category": "", "type": "string"},
        {"name": "_Version", "value": "1.0", "category": "hidden", "type": "string"}
      ]
    },
    {
      "instanceId": "__Markup_Instance_Id__95",
      "properties": []
    }
  ]
})";

TEST(DemoDocumentFile, OpensAHandWrittenDocumentAsTheViewerWould)
{
    const TemporaryFile document(kHandWritten);

    const DemoRun run =
        runDemo({L"--open", document.path(), L"-"}, "markups\nshow old\nshow __Markup_Instance_Id__100\n"
                                                    "create next Text \"New\" bob \"N-1\" \"Sheet 1\"\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("  * MarkupCreatedMessage: old [__Markup_Instance_Id__100]"), std::string::npos) << output;
    EXPECT_NE(output.find("    7 old, \"Markup\", \"Old cloud\", "), std::string::npos) << output;
    EXPECT_NE(output.find("    markup type   \"Cloud\"\n"), std::string::npos) << output;
    EXPECT_NE(output.find("  old: markup 7, drawn as"), std::string::npos) << output;
    // The next ids follow the file: id 8, and an instance number below every one in use.
    EXPECT_NE(output.find("  next: markup 8 [__Markup_Instance_Id__90]"), std::string::npos) << output;
}

struct RefusedFile {
    const char* what;
    std::string content;
    // What the report says after "open: <file>: ".
    const char* message;
};

// The hand-written document with one text of it replaced.
std::string replaced(const std::string& what, const std::string& with)
{
    std::string text = kHandWritten;
    return text.replace(text.find(what), what.size(), with);
}

std::string withField(const std::string& field, const std::string& value)
{
    std::string text = kHandWritten;
    const std::size_t at = text.find("\"" + field + "\": ");
    const std::size_t start = at + field.size() + 4;
    const std::size_t end = text.find_first_of(",\n", start);
    return text.substr(0, start) + value + text.substr(end);
}

TEST(DemoDocumentFile, RefusesABadFileAndKeepsTheOpenDocument)
{
    const std::string whole = kHandWritten;
    const RefusedFile rows[] = {
        {"empty", "", "the file is empty; expected a review document"},
        {"truncated", whole.substr(0, whole.size() / 2), "the file ends early, at line "},
        {"corrupt", "{\"format\": tessel-review}", "the file is not valid JSON at line 1, column 13: "},
        {"newer", withField("version", "2"),
         "version: the file has format version 2, written by a newer review host; this one reads version 1 and older"},
        {"another format", withField("format", "\"spreadsheet\""),
         "format: expected \"tessel-review\"; the file is not a review document of this host"},
        {"mistyped", withField("markupId", "\"seven\""),
         "instances[0].markupId: expected a whole number, found a text"},
        {"missing field",
         "{\"format\": \"tessel-review\", \"version\": 1, \"nextMarkupId\": 1, \"nextInstanceNumber\": 5,\n"
         " \"instances\": [{\"instanceId\": \"x\"}]}",
         "instances[0]: expected the field \"properties\""},
        {"colliding ids", withField("nextInstanceNumber", "95"),
         "nextInstanceNumber: expected a number below the smallest instance number 95"},
        {"a number beyond a double", withField("nextMarkupId", "1e400"),
         "the file cannot be read as JSON: number overflow parsing '1e400'"},
        {"a field given twice", withField("nextMarkupId", "8, \"instances\": []"),
         "instances: the field is given twice in one object; expected it once"},
        {"a NUL in a text", withField("name", "\"old\\u0000tail\""),
         "instances[0].name: expected a text without a NUL character"},
        {"a markup id beyond 2^31 - 1", withField("markupId", "2147483648"),
         "instances[0].markupId: expected a number from 1 to 2147483647"},
        {"a next markup id beyond every id", withField("nextMarkupId", "2147483649"),
         "nextMarkupId: expected a number from 1 to 2147483648"},
        {"a negative instance number", withField("nextInstanceNumber", "-1"),
         "nextInstanceNumber: expected a number from 0 to 2147483646, not -1"},
        {"nested too deep", withField("nextMarkupId", "[[[[[[8]]]]]]"),
         "nextMarkupId[0][0][0][0]: expected at most 5 levels of nesting, as a review document has"},
        // The parser would stop at the NUL and take the document before it for the whole file.
        {"a NUL byte and more after the document", whole + std::string("\0{\"junk\": 1}", 13),
         "the file holds a NUL byte at line 22, column 2; expected JSON text"},
        {"a NUL byte alone after the document", whole + std::string(1, '\0'),
         "the file holds a NUL byte at line 22, column 2; expected JSON text"},
        // Attributes that Tessel gives the record's properties otherwise: kept, a save would change the file.
        {"the History typed otherwise",
         replaced(R"({"name": "History", "value": "", "category": "", "type": "string"})",
                  R"({"name": "History", "value": "", "category": "", "type": "number"})"),
         "instances[0] (old).properties[0].type: History is stored with the type \"number\", which Tessel keeps as "},
        {"the History with units",
         replaced(R"({"name": "History", "value": "", "category": "", "type": "string"})",
                  R"({"name": "History", "value": "", "category": "", "type": "string", "units": "mm"})"),
         "instances[0] (old).properties[0].units: History is stored with the units \"mm\", which Tessel keeps as "},
    };
    for (const RefusedFile& row : rows) {
        const TemporaryFile bad(row.content);
        const std::string script = kCreate + "open " + toUtf8(bad.path()) + "\nmarkups\n";

        const DemoRun run = runDemo({L"-"}, script);
        const std::string output = toUtf8(run.output);

        EXPECT_EQ(run.exitCode, 1u) << row.what << "\n" << output;
        const std::string report = "line 3: open: " + toUtf8(bad.path()) + ": " + row.message;
        const std::size_t reported = output.find(report);
        EXPECT_NE(reported, std::string::npos) << row.what << "\n" << output;
        EXPECT_NE(output.find("; the open document is unchanged\n", reported), std::string::npos) << row.what;
        EXPECT_NE(output.find("  2 markup(s), in the report's order"), std::string::npos) << row.what << "\n" << output;
        EXPECT_NE(output.find("    1 door, "), std::string::npos) << row.what;
    }
}

// Ids far up their ranges cost an open and a creation no more than any others:
// the next ids are taken over in one step, not counted up to or down to.
TEST(DemoDocumentFile, OpensIdsFarUpTheirRangesAtOnce)
{
    const TemporaryFile document(R"({"format": "tessel-review", "version": 1,
      "nextMarkupId": 2000000001, "nextInstanceNumber": 4,
      "instances": [
        {"instanceId": "__Markup_Instance_Id__2147483646", "markupId": 2000000000, "name": "far",
         "properties": [{"name": "History", "value": "", "category": "", "type": "string"}]},
        {"instanceId": "__Markup_Instance_Id__5", "properties": []}]})");

    const DemoRun run = runDemo({L"--open", document.path(), L"-"}, "create next Text New bob N-1 Sheet\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("  next: markup 2000000001 [__Markup_Instance_Id__4]"), std::string::npos) << output;
}

// The last markup id is handed out once; the document saved after it opens again.
TEST(DemoDocumentFile, HandsOutTheLastMarkupIdOnceAndSavesWhatOpensAgain)
{
    const TemporaryFile document(R"({"format": "tessel-review", "version": 1,
      "nextMarkupId": 2147483647, "nextInstanceNumber": 2147483646, "instances": []})");
    const SavedFile file(L"tessel-last-id.json");
    const std::string script = "create last Text Last bob L-1 Sheet\n"
                               "create beyond Text Beyond bob B-1 Sheet\n" +
                               file.saveAndOpen() + "markups\n";

    const DemoRun run = runDemo({L"--open", document.path(), L"-"}, script);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find("  last: markup 2147483647 ["), std::string::npos) << output;
    EXPECT_NE(output.find("line 2: create: every markup id up to 2147483647 is used; the document takes no new markup"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("    2147483647 last, "), std::string::npos) << output;
    EXPECT_EQ(output.find("line 4"), std::string::npos) << output;
}

// save without a file goes to the file the document came from or was last
// saved to; a name as long as the file system takes is saved under its name.
TEST(DemoDocumentFile, SavesWithoutAFileWhereTheDocumentCameFromAndUnderLongNames)
{
    const SavedFile opened(L"tessel-save-again.json");
    const SavedFile longName((std::wstring(240, L'n') + L".json").c_str());
    const std::string script =
        kCreate + "save\n" + opened.saveAndOpen() + "status door Done\nsave\nsave " + longName.path() + "\n";

    const DemoRun run = runDemo({L"-"}, script);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find("line 3: save: expected a file: the document was neither opened from one nor saved yet"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("[7] save\n  saved 2 instance(s), 2 of them mapped markups, to " + opened.path()),
              std::string::npos)
        << output;
    EXPECT_NE(toUtf8(readTextFile(opened.file())).find("Status changed to: Done"), std::string::npos);
    EXPECT_NE(output.find("  saved 2 instance(s), 2 of them mapped markups, to " + longName.path()), std::string::npos)
        << output;
    EXPECT_FALSE(readTextFile(longName.file()).empty());
}

// A session from a file or a pipe that ends with unsaved changes says so on standard error.
TEST(DemoDocumentFile, WarnsOfUnsavedChangesAtTheEndOfAScriptedSession)
{
    const std::string warning = "tessel-demo: warning: the document has unsaved changes";
    for (const char* ending : {"", "quit\n"}) {
        const DemoRun changed = runDemo({L"-"}, kCreate + ending);
        EXPECT_NE(toUtf8(changed.output).find(warning), std::string::npos) << toUtf8(changed.output);
        EXPECT_EQ(changed.exitCode, 0u);
    }
    const DemoRun unchanged = runDemo({L"-"}, "markups\nquit\n");
    EXPECT_EQ(toUtf8(unchanged.output).find(warning), std::string::npos) << toUtf8(unchanged.output);
}

TEST(DemoDocumentFile, RefusesAMissingFileAtStartAndPlaysNothing)
{
    const DemoRun run = runDemo({L"--open", L"no-such-review.json", L"-"}, "markups\n");

    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_NE(toUtf8(run.output)
                  .find("tessel-demo: --open: cannot read no-such-review.json: "
                        "HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) (0x80070002); the open document is "
                        "unchanged\n"),
              std::string::npos)
        << toUtf8(run.output);
}

// Another program holds the saved file open, as a spreadsheet or a backup tool
// does, so it cannot be replaced: the save fails and the file keeps its content.
TEST(DemoDocumentFile, ASaveThatCannotCompleteLeavesThePreviousFile)
{
    const TemporaryFile previous("the previous content\n");
    const HANDLE held = CreateFileW(previous.path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const DemoRun run = runDemo({L"-"}, kCreate + "save " + toUtf8(previous.path()) + "\n");
    CloseHandle(held);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find("line 3: save: writing " + toUtf8(previous.path()) +
                          " (putting the complete file in its place) failed with "),
              std::string::npos)
        << output;
    EXPECT_EQ(readTextFile(previous.path()), L"the previous content\n");
    WIN32_FIND_DATAW found;
    const std::wstring folder = previous.path().substr(0, previous.path().find_last_of(L'\\') + 1);
    const HANDLE leftover = FindFirstFileW((folder + L"~tessel-*.saving").c_str(), &found);
    EXPECT_EQ(leftover, INVALID_HANDLE_VALUE) << "a temporary file was left behind";
    if (leftover != INVALID_HANDLE_VALUE) {
        FindClose(leftover);
    }
}

} // namespace
} // namespace demotest
