// A COM call that fails is reported with its HRESULT in hex and by name, on the
// line that made it, and the session goes on.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace demotest {
namespace {

struct FailingCall {
    const char* name;
    // Lines before the failing one, which must run.
    const char* setUp;
    const char* line;
    const char* report;
};

const char kDoor[] = "create door \"Rectangle Cloud\" \"Door\" alice \"D-1\" \"Sheet 1\"\n";

const FailingCall kFailingCalls[] = {
    {"a markup id that is not mapped", kDoor, "show 99",
     "show: getMetaDataFromId(99) failed with E_INVALIDARG (0x80070057)"},
    {"unmapping an id that is not mapped", kDoor, "unmap 42", "unmap: unmap failed with E_INVALIDARG (0x80070057)"},
    {"notes without a header line after a status change", "create door Text Door alice D-1 Sheet\nstatus door Done\n",
     "notes door \"no header\"", "notes: put_notes failed with E_FAIL (0x80004005)"},
};

std::size_t linesIn(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DemoComFailures, AreReportedInHexAndByName)
{
    for (const FailingCall& call : kFailingCalls) {
        const std::string script = std::string(call.setUp) + call.line + "\nhelp\n";

        const DemoRun run = runDemo({L"-"}, script);
        const std::string output = toUtf8(run.output);

        const std::size_t failingNumber = linesIn(call.setUp) + 1;
        const std::string report = "\nline " + std::to_string(failingNumber) + ": " + call.report + "\n";
        EXPECT_EQ(run.exitCode, 1u) << call.name;
        const std::size_t reported = output.find(report);
        if (reported == std::string::npos) {
            ADD_FAILURE() << call.name << ": not reported as expected\n" << output;
            continue;
        }
        EXPECT_EQ(output.find("\nline "), reported) << call.name << ": another line was reported\n" << output;
        EXPECT_NE(output.find("\n[" + std::to_string(failingNumber + 1) + "] help\n  create <name>", reported),
                  std::string::npos)
            << call.name << ": the next line did not run\n"
            << output;
    }
}

// The id map answers E_FAIL for a report of no markups: the host says so instead.
TEST(DemoEmptyMap, SaysNoMarkupsWhereTheReportFails)
{
    const DemoRun run = runDemo({L"-"}, "report\nmarkups\n");
    const std::string output = toUtf8(run.output);

    EXPECT_EQ(run.exitCode, 0u) << output;
    EXPECT_NE(output.find("\n[1] report\n  map report: no markups\n[2] markups\n  no markups\n"), std::string::npos)
        << output;
}

} // namespace
} // namespace demotest
