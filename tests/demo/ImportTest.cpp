// import through the demo as a reviewer uses it: an export of this host
// imported into an empty document exports again byte for byte; annotations
// written by another tool become markups by the documented mapping; what
// cannot be mapped is refused with the reason and the document unchanged; undo
// takes an import back as one step.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace demotest {
namespace {

std::wstring temporaryName(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

TEST(DemoImport, AnExportImportedIntoAnEmptyDocumentExportsTheSame)
{
    const std::wstring first = temporaryName(L"tessel-import-first.jsonld");
    const std::wstring second = temporaryName(L"tessel-import-second.jsonld");
    // Markups of every kind the export writes: a reply, one whose parent is
    // gone, stamps that are no date-time, texts with line breaks and quotes,
    // a mirror text, a view outside ASCII, an id gap from a deletion.
    const std::string made =
        "create door \"Rectangle Cloud\" \"Door \\\"A\\\"\" alice D-1 \"Grundriss Ebene 1\" type Cloud\n"
        "create gone Text Gone bob G-1 Sheet\n"
        "create reply Text \"Re: door\" bob R-1 Sheet parent door\n"
        "create orphan Text \"Re: gone\" carol R-2 Sheet parent gone\n"
        "delete gone\n"
        "status door Question\nnotes door \"[alice  A]\\nTurn it.\\nOr not.\"\nstatus door Done\n"
        "put reply mirrorText \"mirrored\"\nput orphan created yesterday\nput orphan modified \"\"\n"
        "put door version 1.0\n"
        "export " +
        toUtf8(first) + "\n";
    const DemoRun making = runDemo({L"-"}, made);
    ASSERT_EQ(making.exitCode, 0u) << toUtf8(making.output);

    const DemoRun run = runDemo({L"-"}, "import " + toUtf8(first) + "\nexport " + toUtf8(second) + "\nundo\nmarkups\n");
    const std::string output = toUtf8(run.output);
    const std::string exported = readBytes(first);
    const std::string again = readBytes(second);
    DeleteFileW(first.c_str());
    DeleteFileW(second.c_str());

    EXPECT_EQ(run.exitCode, 0u) << output;
    ASSERT_FALSE(exported.empty());
    EXPECT_EQ(again, exported);
    EXPECT_NE(output.find(": 3 added, 0 joined (0 with a conflict), 0 renumbered; 3 instance(s) now"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("  import undone: the document is as it was before, 0 instance(s)\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("] markups\n  no markups\n"), std::string::npos) << output;
}

// Written as another annotation tool would write them: a page under review
// as the target, bodies with purposes, a creator as a person, stamps with a
// zone, and a reply as an annotation that targets an annotation.
const char kForeign[] = R"([
  {
    "@context": "http://www.w3.org/ns/anno.jsonld",
    "id": "https://notes.example/anno/17",
    "type": "Annotation",
    "motivation": "commenting",
    "creator": {"type": "Person", "name": "Kim Lee"},
    "created": "2026-12-01T00:30:00+01:00",
    "modified": "2026-12-01T09:15:30.5Z",
    "body": [
      {"type": "TextualBody", "purpose": "describing", "value": "Stair width"},
      {"type": "TextualBody", "purpose": "commenting", "value": "Too narrow for the code.", "format": "text/plain"},
      {"type": "TextualBody", "purpose": "tagging", "value": "Measurement"}
    ],
    "target": {"type": "SpecificResource", "source": "https://plans.example/level-2.pdf"}
  },
  {
    "@context": "http://www.w3.org/ns/anno.jsonld",
    "id": "https://notes.example/anno/18",
    "type": "Annotation",
    "motivation": "replying",
    "creator": "mailto:sam@example.org",
    "created": "2026-12-02T10:00:00Z",
    "bodyValue": "Agreed: 1.20 m at least.",
    "target": "https://notes.example/anno/17"
  }
])";

TEST(DemoImport, AnotherToolsAnnotationsBecomeMarkupsByTheMapping)
{
    const TemporaryFile annotations(kForeign);

    const DemoRun run = runDemo({L"-"}, "create mine Text Mine alice M-1 Sheet\nimport " + toUtf8(annotations.path()) +
                                            "\nmarkups\nshow 2\nhistory 2\nshow 3\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find(": 2 added, 0 joined (0 with a conflict), 0 renumbered; 3 instance(s) now"),
              std::string::npos)
        << output;
    // Ids below the open document's: markup ids after its own, instance ids from its next number down.
    EXPECT_NE(output.find("    2 -, \"Text\", \"Stair width\", \"<None>\", \"Kim Lee\"\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("    3 -, \"Text\", \"\", \"<None>\", \"mailto:sam@example.org\"\n"), std::string::npos)
        << output;
    // The stamp with a zone is kept in UTC, the day and month before; the comment is a history entry of its creator.
    EXPECT_NE(output.find("2026-11-30T23:30:00.000"), std::string::npos) << output;
    EXPECT_NE(output.find("2026-12-01T09:15:30.500"), std::string::npos) << output;
    EXPECT_NE(output.find("    | [Kim Lee  2026-11-30T23:30:00.000]\n    | Too narrow for the code.\n    | ----\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("https://plans.example/level-2.pdf"), std::string::npos) << output;
    // The reply hangs under the annotation it targets.
    EXPECT_NE(output.find("__Markup_Instance_Id__2147483645"), std::string::npos) << output;
    EXPECT_NE(output.find("    parent        [__Markup_Instance_Id__2147483645]\n"), std::string::npos) << output;
    EXPECT_NE(output.find("    markup type   \"Measurement\"\n"), std::string::npos) << output;
    // The reply stands on the view of what it answers.
    EXPECT_EQ(output.rfind("    view          \"https://plans.example/level-2.pdf\"\n"),
              output.find("    view          \"https://plans.example/level-2.pdf\"\n", output.find("] show 3")))
        << output;
}

TEST(DemoImport, RefusesWhatHasNoPlaceInAMarkupAndKeepsTheDocument)
{
    const struct {
        const char* what;
        std::string content;
        const char* message;
    } rows[] = {
        {"a purpose of no field",
         R"({"type": "Annotation", "body": {"type": "TextualBody", "purpose": "highlighting", "value": "x"}})",
         "annotations[0].body.purpose: \"highlighting\" has no place in a markup"},
        {"a body that is a resource", R"([{"type": "Annotation", "body": "https://example.org/picture.png"}])",
         "annotations[0].body: expected a TextualBody with a value: a markup keeps texts only"},
        {"a selector in the target",
         R"([{"type": "Annotation", "target": {"source": "https://x.example/p", "selector": {"type": "FragmentSelector", "value": "page=2"}}}])",
         "annotations[0].target.selector: no place in a markup for this part of a target"},
        {"two creators", R"([{"type": "Annotation", "creator": ["a", "b"]}])",
         "annotations[0].creator: expected one creator: a markup has one author"},
        {"a stamp that is no date-time", R"([{"type": "Annotation", "created": "2026-02-30T10:00:00Z"}])",
         "annotations[0].created: \"2026-02-30T10:00:00Z\" is no date-time with a zone that the calendar has"},
        {"a reply to an annotation not in the file",
         R"([{"type": "Annotation", "motivation": "replying", "target": "https://x.example/anno/9"}])",
         "annotations[0].target: the annotation https://x.example/anno/9 that it targets is not in the file"},
        {"a motivation of no markup", R"([{"type": "Annotation", "motivation": "bookmarking"}])",
         "annotations[0].motivation: \"bookmarking\" has no place in a markup"},
        {"a field of no place", R"([{"type": "Annotation", "rights": "https://creativecommons.org/"}])",
         "annotations[0].rights: no place in a markup for this field"},
        {"no annotation", R"([{"type": "Note"}])", "annotations[0].type: expected \"Annotation\""},
        {"not JSON", "[{", "the file is not JSON: "},
    };
    for (const auto& row : rows) {
        const TemporaryFile file(row.content);
        const DemoRun run = runDemo({L"-"}, "create mine Text Mine alice M-1 Sheet\nimport " + toUtf8(file.path()) +
                                                "\nmarkups\nundo\nundo\n");
        const std::string output = toUtf8(run.output);

        EXPECT_EQ(run.exitCode, 1u) << row.what << "\n" << output;
        const std::size_t refused = output.find("line 2: import: " + toUtf8(file.path()) + ": " + row.message);
        EXPECT_NE(refused, std::string::npos) << row.what << "\n" << output;
        EXPECT_NE(output.find("; the open document is unchanged\n", refused), std::string::npos) << row.what;
        EXPECT_NE(output.find("  1 markup(s), in the report's order"), std::string::npos) << row.what << "\n" << output;
        // No import to undo: the creation, then nothing.
        EXPECT_NE(output.find("  undoing the creation of mine\n"), std::string::npos) << row.what;
        EXPECT_NE(output.find("line 5: undo: nothing to undo"), std::string::npos) << row.what << "\n" << output;
    }
}

} // namespace
} // namespace demotest
