// merge through the demo as a lead reviewer uses it: two reviewers each mark
// up a copy of one saved document, and the lead opens one and merges the
// other. Each case checks what the merge says, the merged report, and the
// instance ids and parent links of the merged document as saved; saved and
// opened again it reports the same. A file that cannot be merged, even one
// that fails only when its markups are loaded, leaves the open document as
// it was; undo takes a merge back as one step.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace demotest {
namespace {

// Gives the path as UTF-8, because it is pasted into session scripts and searched for in the
// converted output. GetTempPathW ends the folder with a backslash, so the name is appended as it
// is. Nothing is created here: the demo's save makes the file, and the test that asked for the
// name deletes it.
std::string temporaryName(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return toUtf8(std::wstring(folder) + name);
}

// The lines of the output after the line that ends with "] <command>" (the
// n-th such line, from 0), up to the next "[" line.
std::vector<std::string> sectionAfter(const std::string& output, const std::string& command, std::size_t n)
{
    // The demo echoes a command as "[3] report", so the search text starts at the bracket's end
    // and the command number need not be known. Fewer than n + 1 echoes give an empty list, the
    // same as an echo with nothing printed after it.
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t seen = 0;; ++seen) {
        at = output.find("] " + command + "\n", at);
        if (at == std::string::npos) {
            return lines;
        }
        // Moves from the match to the line end that closes it. The next search then starts behind
        // this echo; otherwise it would find the same one again and count it twice.
        at = output.find('\n', at);
        if (seen == n) {
            break;
        }
    }
    // Here at is on the line end before the line to be read. For "[3] report\nA\nB\n[4] undo\n" it
    // goes 10, 12, 14, collecting A and B, and stops because position 15 holds "[". The size check
    // ends the loop after a final line end.
    while (at != std::string::npos && at + 1 < output.size() && output[at + 1] != '[') {
        const std::size_t end = output.find('\n', at + 1);
        // A last line without a line end is taken to the end of the output; at then becomes npos,
        // which ends the loop.
        lines.push_back(output.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
        at = end;
    }
    return lines;
}

// Puts back the line end that sectionAfter cut off, after the last line too, so that an expected
// text may end in "\n" to pin the end of a line, or run across several lines.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Start of most sessions here. It takes up two lines of the script, which counts wherever a test
// expects a "line N" message, and it creates door before duct, which settles their ids.
const std::string kBase = "create door \"Rectangle Cloud\" \"Door swing\" alice D-1 \"Sheet 1\"\n"
                          "create duct \"Polygon Cloud\" \"Duct route\" bob M-1 \"Sheet 1\"\n";

// Instance ids count down from 2147483646 in a new document, one for each creation, so these two
// follow from the order in kBase. The next markup created on that base gets 2147483644.
constexpr char kDoor[] = "__Markup_Instance_Id__2147483646";
constexpr char kDuct[] = "__Markup_Instance_Id__2147483645";

// What a merge may change in how a markup is identified, read from one entry of "instances" in a
// saved document. The parent is given by instance id, not by name, so it has to change when the
// parent is renumbered.
struct StoredMarkup {
    std::string name;
    std::string instanceId;
    // Empty for a markup that is no reply.
    std::string parent;
};

// One row of the table: the edits that make the two copies, and what is expected of the merge's
// output, the report and the saved file. A's copy is the open one and B's is merged into it.
struct MergeCase {
    const char* what;
    // What each reviewer does to the base document before saving a copy.
    std::string reviewerA;
    // Runs on the base opened afresh, so the first markup B creates takes the same instance id as
    // A's first, 2147483644, unless the script uses that one up beforehand.
    std::string reviewerB;
    // Lines the merge prints, in order (each line found after the previous one).
    std::vector<std::string> mergeLines;
    // Texts the merged report holds.
    std::vector<std::string> reportHolds;
    // In the order of the saved "instances" array, which is compared index by index. Its size also
    // gives the expected length of the report.
    std::vector<StoredMarkup> merged;
};

// An unreadable or empty file gives an empty list instead of a parse exception, so the caller's
// size check fails with the name of the case. A missing name or parent becomes an empty string,
// which is how the expected rows write "no reply".
std::vector<StoredMarkup> storedMarkups(const std::string& path)
{
    std::vector<StoredMarkup> markups;
    const std::string text = toUtf8(readTextFile(hostcom::fromUtf8(path)));
    if (text.empty()) {
        return markups;
    }
    const nlohmann::json document = nlohmann::json::parse(text);
    for (const nlohmann::json& instance : document["instances"]) {
        markups.push_back(StoredMarkup{instance.value("name", ""), instance["instanceId"].get<std::string>(),
                                       instance.value("parent", "")});
    }
    return markups;
}

// Plays each row as one session of its own, then checks three things that could go wrong
// separately: what the merge prints, what the report shows, and which ids and parent links reach
// the saved file.
TEST(DemoMerge, MergesTwoReviewersCopies)
{
    // The ids follow from the countdown. In the colliding row A's a1 has 2147483644, while B's b1,
    // b1r and a1 have 2147483644, 2147483643 and 2147483642. Only b1 meets a taken id, and its new
    // one is 2147483641, because the two between belong to other markups of the file. The reply
    // b1r keeps its own id, but its parent link must move to 2147483641. B's a1 keeps its id too
    // and changes its name alone, to a1-2.
    const MergeCase rows[] = {
        {"disjoint",
         "create a1 Text \"From A\" alice A-1 \"Sheet 1\"\n",
         // A throwaway markup first, so that B's markup takes another instance id than A's.
         "create spare Text Spare bob S-1 \"Sheet 1\"\ndelete spare\n"
         "create b1 Text \"From B\" bob B-1 \"Sheet 1\"\n",
         {"  joined door [__Markup_Instance_Id__2147483646]: the same in both",
          "  joined duct [__Markup_Instance_Id__2147483645]: the same in both",
          "  added b1 as markup 4 [__Markup_Instance_Id__2147483643]",
          ": 1 added, 2 joined (0 with a conflict), 0 renumbered; 4 instance(s) now; undo takes it back"},
         {"Text,\"From A\",\"A-1\",alice,", "Text,\"From B\",\"B-1\",bob,"},
         {{"door", kDoor, ""},
          {"duct", kDuct, ""},
          {"a1", "__Markup_Instance_Id__2147483644", ""},
          {"b1", "__Markup_Instance_Id__2147483643", ""}}},
        {"changed in the merged copy only",
         "",
         "status door Done\nput door modified 2030-01-01T00:00:00.000\n",
         {"  joined door [__Markup_Instance_Id__2147483646]: fields of the merged copy (modified "
          "2030-01-01T00:00:00.000, the other ",
          "history entries: 1 (0 from here, 1 from the file, 0 in common)\n",
          "  joined duct [__Markup_Instance_Id__2147483645]: the same in both",
          ": 0 added, 2 joined (0 with a conflict), 0 renumbered"},
         {"Rectangle Cloud,\"Door swing\",\"D-1\",alice,", ",Done,", "Status changed to: Done\\----\\\""},
         {{"door", kDoor, ""}, {"duct", kDuct, ""}}},
        {"changed in the open copy only",
         "status duct Question\nnotes duct \"[alice  A]\\nToo low.\"\nput duct modified 2030-01-01T00:00:00.000\n",
         "",
         {"  joined door [__Markup_Instance_Id__2147483646]: the same in both",
          "  joined duct [__Markup_Instance_Id__2147483645]: fields of the open copy (modified "
          "2030-01-01T00:00:00.000, the other ",
          "history entries: 1 (1 from here, 0 from the file, 0 in common)\n"},
         {",Question,", "\"[alice  A]\\Status changed to: Question\\Too low.\\----\\\""},
         {{"door", kDoor, ""}, {"duct", kDuct, ""}}},
        {"changed in both copies",
         "status door Question\nput door modified 2030-01-01T00:00:00.000\n",
         "notes door \"[bob  B]\\nTurn it.\"\nstatus door Done\nput door Label \"Door swing, turned\"\n"
         "put door modified 2030-01-02T00:00:00.000\n",
         {"  joined door [__Markup_Instance_Id__2147483646]: fields of the merged copy (modified "
          "2030-01-02T00:00:00.000, the other 2030-01-01T00:00:00.000); history entries: 2 (1 from here, 1 from "
          "the file, 0 in common); conflict on Status: \"Done\" kept over \"Question\"; conflict on Label: \"Door "
          "swing, turned\" kept over \"Door swing\"\n",
          ": 0 added, 2 joined (1 with a conflict), 0 renumbered"},
         // The later copy's entry stands above the earlier one's.
         {"Rectangle Cloud,\"Door swing, turned\",\"D-1\",alice,", ",Done,",
          "\"[bob  B]\\Status changed to: Done\\Turn it.\\----\\[", "\\Status changed to: Question\\----\\\""},
         {{"door", kDoor, ""}, {"duct", kDuct, ""}}},
        {"colliding instance ids, with a reply",
         "create a1 Text \"From A\" alice A-1 \"Sheet 1\"\n",
         "create b1 Cloud \"From B\" bob B-1 \"Sheet 1\"\nput b1 created 2026-01-01T00:00:00.000\n"
         "create b1r Text \"Re: from B\" carol B-1-R \"Sheet 1\" parent b1\n"
         "create a1 Text \"B's own a1\" bob B-2 \"Sheet 1\"\n",
         {"  renumbered b1: [__Markup_Instance_Id__2147483644] is another markup here; it joins as markup 4 "
          "[__Markup_Instance_Id__2147483641], and its 1 reply follows it\n",
          "  added b1r as markup 5 [__Markup_Instance_Id__2147483643]\n",
          "  added a1-2 as markup 6 [__Markup_Instance_Id__2147483642] (the name a1 is taken here)\n",
          ": 2 added, 2 joined (0 with a conflict), 1 renumbered; 6 instance(s) now"},
         {"Text,\"From A\",\"A-1\",alice,", "Markup,\"From B\",\"B-1\",bob,", "Text,\"Re: from B\",\"B-1-R\",carol,"},
         {{"door", kDoor, ""},
          {"duct", kDuct, ""},
          {"a1", "__Markup_Instance_Id__2147483644", ""},
          {"b1", "__Markup_Instance_Id__2147483641", ""},
          {"b1r", "__Markup_Instance_Id__2147483643", "__Markup_Instance_Id__2147483641"},
          {"a1-2", "__Markup_Instance_Id__2147483642", ""}}},
        {"a reply whose parent its reviewer deleted, whose id the other's markup has",
         "create a1 Text \"From A\" alice A-1 \"Sheet 1\"\n",
         "create b1 Text \"From B\" bob B-1 \"Sheet 1\"\ncreate b1r Text \"Re: B\" bob B-1-R \"Sheet 1\" parent b1\n"
         "delete b1\n",
         {"  added b1r as markup 4 [__Markup_Instance_Id__2147483643]; its parent [__Markup_Instance_Id__2147483644] "
          "is not a markup of the file, and that id is another markup's here, so it joins as no reply\n",
          ": 1 added, 2 joined (0 with a conflict), 0 renumbered, 1 reply of a markup gone from its own document now "
          "no reply"},
         {"Text,\"From A\",\"A-1\",alice,", "Text,\"Re: B\",\"B-1-R\",bob,"},
         {{"door", kDoor, ""},
          {"duct", kDuct, ""},
          {"a1", "__Markup_Instance_Id__2147483644", ""},
          {"b1r", "__Markup_Instance_Id__2147483643", ""}}},
        {"a markup taken out of the id map here, mapped in the file",
         "unmap door\n",
         "",
         {"  joined door [__Markup_Instance_Id__2147483646]: the same in both; it was out of the id map here and joins "
          "it as markup 3\n",
          ": 0 added, 2 joined (0 with a conflict), 0 renumbered; 2 instance(s) now"},
         {"Rectangle Cloud,\"Door swing\",\"D-1\",alice,"},
         {{"door", kDoor, ""}, {"duct", kDuct, ""}}},
    };
    // The rows share these four names; each row's session saves over the files of the row before
    // it, so they are deleted once, after the loop.
    const std::string base = temporaryName(L"tessel-merge-base.json");
    const std::string copyA = temporaryName(L"tessel-merge-a.json");
    const std::string copyB = temporaryName(L"tessel-merge-b.json");
    const std::string merged = temporaryName(L"tessel-merge-merged.json");
    for (const MergeCase& row : rows) {
        // Opening the base again before B's edits keeps A's out of B's copy. An empty edit script
        // leaves a copy equal to the base; any other must end in a line end, since "save" follows
        // directly. The session reports three times: 0 is A's copy before the merge, 1 the merged
        // document, 2 the same document after saving and opening.
        const std::string script = kBase + "save " + base + "\n" + row.reviewerA + "save " + copyA + "\nopen " + base +
                                   "\n" + row.reviewerB + "save " + copyB + "\nopen " + copyA + "\nreport\nmerge " +
                                   copyB + "\nreport\nsave " + merged + "\nopen " + merged + "\nreport\n";
        const TemporaryFile session(script);

        const DemoRun run = runDemo({session.path()});
        const std::string output = toUtf8(run.output);

        EXPECT_EQ(run.exitCode, 0u) << row.what << "\n" << output;
        const std::string said = joined(sectionAfter(output, "merge " + copyB, 0));
        // Searching on from the end of the last match is what checks the order of the lines. After
        // a miss the position stays where it was, so one missing line does not make the ones
        // behind it fail as well.
        std::size_t at = 0;
        for (const std::string& line : row.mergeLines) {
            const std::size_t found = said.find(line, at);
            EXPECT_NE(found, std::string::npos) << row.what << ": the merge says no \"" << line << "\"\n" << said;
            at = found == std::string::npos ? at : found + line.size();
        }
        const std::vector<std::string> report = sectionAfter(output, "report", 1);
        // The report has two lines besides one for each markup, so four markups make six lines and
        // two make four. This catches a markup that is doubled or lost, which the text searches
        // below would not notice.
        ASSERT_EQ(report.size(), row.merged.size() + 2) << row.what << "\n" << output;
        for (const std::string& text : row.reportHolds) {
            EXPECT_NE(joined(report).find(text), std::string::npos) << row.what << ": " << text << "\n"
                                                                    << joined(report);
        }
        // Compares whole reports, so anything a report shows that is lost or reordered by saving
        // and opening is found, even where reportHolds does not mention it.
        EXPECT_EQ(sectionAfter(output, "report", 2), report) << row.what << ": opened again, the report differs";
        const std::vector<StoredMarkup> stored = storedMarkups(merged);
        // Has to stop the test on a difference, since the loop below uses the index of one list in
        // the other.
        ASSERT_EQ(stored.size(), row.merged.size()) << row.what;
        for (std::size_t index = 0; index < stored.size(); ++index) {
            EXPECT_EQ(stored[index].name, row.merged[index].name) << row.what << ", instance " << index;
            EXPECT_EQ(stored[index].instanceId, row.merged[index].instanceId) << row.what << ", " << stored[index].name;
            // In the colliding row this tells a correct link from a stale one: 2147483644, the
            // parent id in B's file, belongs to a1 in the merged document, so an unchanged link
            // would make b1r a reply to the wrong markup.
            EXPECT_EQ(stored[index].parent, row.merged[index].parent) << row.what << ", " << stored[index].name;
        }
    }
    for (const std::string& file : {base, copyA, copyB, merged}) {
        DeleteFileW(hostcom::fromUtf8(file).c_str());
    }
}

// Bob's copy, merged, saved and opened again, merged once more: the second
// merge joins every markup, the renumbered one and its reply too, and adds
// nothing; the document saved after it is the one saved before.
TEST(DemoMerge, MergingTheSameFileAgainAddsNothing)
{
    const std::string base = temporaryName(L"tessel-again-base.json");
    const std::string copyA = temporaryName(L"tessel-again-a.json");
    const std::string copyB = temporaryName(L"tessel-again-b.json");
    const std::string once = temporaryName(L"tessel-again-once.json");
    const std::string twice = temporaryName(L"tessel-again-twice.json");
    // The first result is saved and opened before the second merge, so whatever lets b1 be
    // recognised has to come from the file and not from memory. Here b1 is renumbered to
    // 2147483642: a1 holds 2147483644 and b1r has 2147483643.
    const std::string script =
        kBase + "save " + base + "\ncreate a1 Text \"From A\" alice A-1 \"Sheet 1\"\nsave " + copyA + "\nopen " + base +
        "\ncreate b1 Cloud \"From B\" bob B-1 \"Sheet 1\"\nput b1 created 2026-01-01T00:00:00.000\n"
        "create b1r Text \"Re: from B\" carol B-1-R \"Sheet 1\" parent b1\nsave " +
        copyB + "\nopen " + copyA + "\nmerge " + copyB + "\nsave " + once + "\nopen " + once + "\nmerge " + copyB +
        "\nmarkups\nsave " + twice + "\n";
    const TemporaryFile session(script);

    const DemoRun run = runDemo({session.path()});
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    const std::string first = joined(sectionAfter(output, "merge " + copyB, 0));
    EXPECT_NE(first.find("  renumbered b1: [__Markup_Instance_Id__2147483644] is another markup here; it joins as "
                         "markup 4 [__Markup_Instance_Id__2147483642], and its 1 reply follows it\n"),
              std::string::npos)
        << first;
    // Both merges are echoed with the same command text, so the index tells them apart: 0 is the
    // one that renumbers, 1 the repeat.
    const std::string second = joined(sectionAfter(output, "merge " + copyB, 1));
    // The file still has b1 under 2147483644, which is a1's id here. Matching by instance id alone
    // would pair it with a1 or renumber it a second time.
    EXPECT_NE(second.find("  joined b1 [__Markup_Instance_Id__2147483642]: the same in both\n"), std::string::npos)
        << second;
    EXPECT_NE(second.find("  joined b1r [__Markup_Instance_Id__2147483643]: the same in both\n"), std::string::npos)
        << second;
    // The four joined are door, duct, b1 and b1r. The fifth instance is a1, which the merged file
    // does not have.
    EXPECT_NE(second.find(": 0 added, 4 joined (0 with a conflict), 0 renumbered; 5 instance(s) now"),
              std::string::npos)
        << second;
    EXPECT_NE(output.find("  5 markup(s), in the report's order"), std::string::npos) << output;
    const nlohmann::json savedOnce = nlohmann::json::parse(toUtf8(readTextFile(hostcom::fromUtf8(once))));
    const nlohmann::json savedTwice = nlohmann::json::parse(toUtf8(readTextFile(hostcom::fromUtf8(twice))));
    // Compares the instances alone; other fields of the document, such as its counters, are left
    // out of this check.
    EXPECT_EQ(savedTwice["instances"], savedOnce["instances"]);
    // Index 3 is b1, after door, duct and a1. The value is the id that b1 has in Bob's file, and a
    // missing field reads as an empty string, which fails the check.
    EXPECT_EQ(savedOnce["instances"][3].value("renumberedFrom", ""), "__Markup_Instance_Id__2147483644")
        << "the document remembers where b1 came from";
    for (const std::string& file : {base, copyA, copyB, once, twice}) {
        DeleteFileW(hostcom::fromUtf8(file).c_str());
    }
}

// A document whose next instance number lies far below its instance ids (such
// a document opens normally), and a markup of the other copy that must be
// renumbered: the fresh id is the document's next number, found in one step.
TEST(DemoMerge, AFreshIdFarBelowTheIdsTakesOneStep)
{
    // The counter is 5 while the id in use is 2147483646, so a search that walked the numbers
    // between them would need over two billion steps.
    const std::string open = R"({"format": "tessel-review", "version": 1, "nextMarkupId": 2, "nextInstanceNumber": 5,
  "instances": [{"instanceId": "__Markup_Instance_Id__2147483646", "markupId": 1, "name": "mine",
    "properties": [{"name": "History", "value": "", "category": "", "type": "string"},
                   {"name": "Created", "value": "2026-12-01T08:00:00.000", "category": "", "type": "string"}]}]})";
    // Same instance id and markup number, but another name and creation time, so the two are
    // different markups that collide. The counts 10 and 6 are the lengths of the texts replaced
    // and must change along with them.
    std::string incoming = open;
    incoming.replace(incoming.find("2026-12-01"), 10, "2026-11-30");
    incoming.replace(incoming.find("\"mine\""), 6, "\"theirs\"");
    const TemporaryFile openFile(open);
    const TemporaryFile incomingFile(incoming);

    const DemoRun run = runDemo({L"--open", openFile.path(), L"-"}, "merge " + toUtf8(incomingFile.path()) + "\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    // Both new numbers come from the open document's counters: markup 2 from nextMarkupId and id 5
    // from nextInstanceNumber.
    EXPECT_NE(output.find("  renumbered theirs: [__Markup_Instance_Id__2147483646] is another markup here; it joins "
                          "as markup 2 [__Markup_Instance_Id__5]\n"),
              std::string::npos)
        << output;
}

// Copies that open refuses, made from a good copy: the merge refuses them as
// well, and the open document stays as it was, though the broken markup is one
// that a copy here would cover with its later fields.
TEST(DemoMerge, RefusesWhatOpenRefuses)
{
    const std::string base = temporaryName(L"tessel-refused-base.json");
    const std::string mine = temporaryName(L"tessel-refused-mine.json");
    // The base is saved before door is changed, so both files come from one session and share
    // their ids, and door in the second file has the later modified time. The bad copies are made
    // from the first file, the second is the open document.
    const DemoRun made = runDemo({L"-"}, kBase + "save " + base +
                                             "\nstatus door Done\nput door modified "
                                             "2030-01-01T00:00:00.000\nsave " +
                                             mine + "\n");
    ASSERT_EQ(made.exitCode, 0u) << toUtf8(made.output);
    const nlohmann::json good = nlohmann::json::parse(toUtf8(readTextFile(hostcom::fromUtf8(base))));
    // Returns a reference, so that a row changes the property inside the document it was given.
    // Door is instance 0 because kBase creates it first.
    const auto historyOfDoor = [](nlohmann::json& document) -> nlohmann::json& {
        for (nlohmann::json& property : document["instances"][0]["properties"]) {
            if (property["name"] == "History") {
                return property;
            }
        }
        return document;
    };
    // The two kinds of damage are refused at different points, as the messages show: a missing
    // "History" when the markup is wrapped, a wrong type at the property itself. The second text
    // stops at the bracket, so it does not depend on the property's index.
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> mutate;
        const char* message;
    } rows[] = {
        {"the history renamed", [&](nlohmann::json& d) { historyOfDoor(d)["name"] = "x"; },
         ": instances[0] (door): CreateMetaDataFromInstance failed with "},
        {"the history typed otherwise", [&](nlohmann::json& d) { historyOfDoor(d)["type"] = "number"; },
         ": instances[0] (door).properties["},
    };
    for (const auto& row : rows) {
        // A new copy for each row, so that the damage of one does not carry over into the next.
        nlohmann::json bad = good;
        row.mutate(bad);
        const TemporaryFile incoming(bad.dump());

        const DemoRun run = runDemo({L"--open", hostcom::fromUtf8(mine), L"-"},
                                    "report\nmerge " + toUtf8(incoming.path()) + "\nreport\nmarkups\n");
        const std::string output = toUtf8(run.output);

        EXPECT_EQ(run.exitCode, 1u) << row.what << "\n" << output;
        // The merge is the second line of the session, after the first report. The later search
        // starts from this position, so the "unchanged" text must belong to this refusal or follow
        // it; if the refusal is not found, that search fails too.
        const std::size_t refused = output.find("line 2: merge: " + toUtf8(incoming.path()) + row.message);
        EXPECT_NE(refused, std::string::npos) << row.what << "\n" << output;
        EXPECT_NE(output.find("; the open document is unchanged\n", refused), std::string::npos) << row.what;
        // The second report also shows that the session goes on after a refused line, although the
        // exit code is 1.
        EXPECT_EQ(sectionAfter(output, "report", 1), sectionAfter(output, "report", 0)) << row.what;
    }
    DeleteFileW(hostcom::fromUtf8(base).c_str());
    DeleteFileW(hostcom::fromUtf8(mine).c_str());
}

// Well-formed, but its second markup has no "History", which Tessel cannot
// wrap: open refuses it, and so does the merge, which loads the file as open
// does before it merges (a broken markup must not join a copy here whose
// fields would cover it).
const char kFailsHalfway[] = R"({
  "format": "tessel-review",
  "version": 1,
  "nextMarkupId": 3,
  "nextInstanceNumber": 498,
  "instances": [
    {"instanceId": "__Markup_Instance_Id__500", "markupId": 1, "name": "fine",
     "properties": [{"name": "History", "value": "", "category": "", "type": "string"},
                    {"name": "Label", "value": "Fine", "category": "", "type": "string"}]},
    {"instanceId": "__Markup_Instance_Id__499", "markupId": 2, "name": "broken",
     "properties": [{"name": "Label", "value": "No history", "category": "", "type": "string"}]}
  ]
})";

TEST(DemoMerge, AFileThatFailsHalfwayLeavesTheOpenDocumentAsItWas)
{
    const TemporaryFile incoming(kFailsHalfway);
    const std::string script = kBase + "report\nmerge " + toUtf8(incoming.path()) +
                               "\nreport\nmarkups\ncreate next Text Next carol N-1 \"Sheet 1\"\nundo\nundo\nundo\n";

    const DemoRun run = runDemo({L"-"}, script);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find("line 4: merge: " + toUtf8(incoming.path()) +
                          ": instances[1] (broken): CreateMetaDataFromInstance failed with "),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("; the open document is unchanged\n"), std::string::npos) << output;
    // Report 0 was printed before the refused merge and report 1 after it, with nothing else in
    // between.
    EXPECT_EQ(sectionAfter(output, "report", 1), sectionAfter(output, "report", 0));
    EXPECT_NE(output.find("  2 markup(s), in the report's order"), std::string::npos) << output;
    // The id sequences are where they were: the next markup takes the ids it would have taken.
    EXPECT_NE(output.find("  next: markup 3 [__Markup_Instance_Id__2147483644]\n"), std::string::npos) << output;
    // No half merge to undo: the creation, then the two markups of the session, then nothing.
    EXPECT_NE(output.find("  undoing the creation of next\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("undoing the merge"), std::string::npos) << output;
}

// Opening the saved file starts a new undo list, so the two creations before it cannot be undone.
// The steps are then the deletion, the merge and the creation of later, and the four undos take
// them back in reverse, the fourth finding nothing. That last one is what makes the exit code 1.
TEST(DemoMerge, UndoTakesTheMergeBackAsOneStep)
{
    const std::string other = temporaryName(L"tessel-merge-other.json");
    const std::string script = "create spare Text Spare bob S-1 \"Sheet 1\"\n"
                               "create mine Text Mine bob M-9 \"Sheet 1\"\n"
                               "save " +
                               other + "\nopen " + other + "\ndelete mine\nreport\nmerge " + other +
                               "\ncreate later Text Later carol L-1 \"Sheet 1\"\nundo\nundo\nreport\nundo\nundo\n";

    const DemoRun run = runDemo({L"-"}, script);
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 1u) << output;
    // The deletion freed mine's instance id, so it returns under the one it has in the file, but
    // it gets a new markup number, 3, and not its earlier 2.
    EXPECT_NE(output.find("  added mine as markup 3 [__Markup_Instance_Id__2147483645]\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("  undoing the creation of later\n"), std::string::npos) << output;
    EXPECT_NE(output.find("  undoing the merge of " + other +
                          "\n  merge undone: the document is as it was before, 1 instance(s)\n"),
              std::string::npos)
        << output;
    // Report 0 is from just before the merge, report 1 from after two undos, which took back later
    // and then the whole merge.
    EXPECT_EQ(sectionAfter(output, "report", 1), sectionAfter(output, "report", 0));
    // The document before the merge comes back with its own undo steps: the deletion, then nothing.
    EXPECT_NE(output.find("  undoing the deletion of mine\n"), std::string::npos) << output;
    EXPECT_NE(output.find("line 13: undo: nothing to undo"), std::string::npos) << output;
    DeleteFileW(hostcom::fromUtf8(other).c_str());
}

// Both files come from one session, so door and duct have the same ids in each and the second has
// just one markup more. The merge therefore adds extra under its own id, and the session's only
// command then lists three markups.
TEST(DemoMerge, MergesAtStartFromTheCommandLine)
{
    const std::string first = temporaryName(L"tessel-merge-first.json");
    const std::string second = temporaryName(L"tessel-merge-second.json");
    const DemoRun made = runDemo({L"-"}, kBase + "save " + first + "\ncreate extra Text Extra carol E-1 \"Sheet 1\"\n" +
                                             "save " + second + "\n");
    ASSERT_EQ(made.exitCode, 0u) << toUtf8(made.output);

    const DemoRun run =
        runDemo({L"--open", hostcom::fromUtf8(first), L"--merge", hostcom::fromUtf8(second), L"-"}, "markups\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("  added extra as markup 3 [__Markup_Instance_Id__2147483644]\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("  3 markup(s), in the report's order"), std::string::npos) << output;

    // A file that cannot be read at start gives exit code 2, unlike the 1 of a session line that
    // fails, so a caller can tell the two apart.
    const DemoRun missing = runDemo({L"--merge", L"no-such-review.json", L"-"}, "markups\n");
    EXPECT_EQ(missing.exitCode, 2u);
    EXPECT_NE(toUtf8(missing.output).find("tessel-demo: --merge: cannot read no-such-review.json: "), std::string::npos)
        << toUtf8(missing.output);
    DeleteFileW(hostcom::fromUtf8(first).c_str());
    DeleteFileW(hostcom::fromUtf8(second).c_str());
}

} // namespace
} // namespace demotest
