// The session speaks as its reviewer: the name that reviewer or --reviewer
// sets is the one the viewer gives Tessel, so the history headers carry it,
// in the documents the session opens and merges as well; the banner and the
// closing line name whom the session speaks as.
#include "DemoRun.h"
#include "TranscriptMask.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

std::wstring temporaryName(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// The history header lines ("| [name  date ...]") in the output, their names only.
std::vector<std::string> headerNames(const std::string& output)
{
    std::vector<std::string> names;
    for (std::size_t at = 0; (at = output.find("    | [", at)) != std::string::npos; ++at) {
        const std::size_t start = at + 7;
        names.push_back(output.substr(start, output.find("  ", start) - start));
    }
    return names;
}

TEST(DemoReviewer, HistoryHeadersCarryTheReviewerAcrossOpenAndMerge)
{
    const std::wstring saved = temporaryName(L"tessel-reviewer.json");
    const std::string file = toUtf8(saved);
    const std::string script = "create door \"Rectangle Cloud\" Door alice D-1 Sheet\n"
                               "status door Question\nhistory door\n"
                               "reviewer bob\nsave " +
                               file + "\nopen " + file + "\nstatus door Done\nhistory door\n" + "merge " + file +
                               "\nreviewer \"Zoë Ångström\"\ntouch door\nstatus door \"For Review\"\n"
                               "history door\nreviewer \"\"\n";

    const DemoRun run = runDemo({L"--reviewer", L"alice", L"-"}, script);
    const std::string output = toUtf8(run.output);
    DeleteFileW(saved.c_str());

    EXPECT_EQ(run.exitCode, 1u) << output;
    EXPECT_NE(output.find(": the session on standard input, as alice\n"), std::string::npos) << output;
    // Each history command shows the history, then the original (kept) history.
    const std::vector<std::string> expected = {
        // Round one, as alice.
        "alice",
        // Bob's entry above it in the opened document; kept: alice's.
        "bob", "alice", "alice",
        // After the merge, in the merged document: the new name above; kept: what the document held.
        "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m", "bob", "alice", "bob", "alice"};
    EXPECT_EQ(headerNames(output), expected) << output;
    EXPECT_NE(output.find("line 14: reviewer: expected a reviewer's name, not an empty text\n"), std::string::npos)
        << output;
    EXPECT_EQ(output.find(toUtf8(currentUserName()) + "  "), std::string::npos) << "no header names the system user";
    EXPECT_NE(output.find("[end] the session ends, as Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m: 1 line(s) reported\n"),
              std::string::npos)
        << output;
}

TEST(DemoReviewer, WithoutAReviewerTheSystemUserSpeaksAndTheSessionSaysItEnded)
{
    const DemoRun run = runDemo({L"-"}, "create door Text Door alice D-1 Sheet\nstatus door Done\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    const std::string user = toUtf8(currentUserName());
    EXPECT_NE(output.find(", as " + user + "\n"), std::string::npos) << output;
    EXPECT_TRUE(output.ends_with("[end] the session ends, as " + user + ": every line ran\n")) << output;
}

} // namespace
} // namespace demotest
