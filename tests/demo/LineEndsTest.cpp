// A session is read line by line whatever its line ends: CR LF, LF, or CR
// alone as old Mac editors write it, from a file or piped in.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <string>

namespace demotest {
namespace {

std::string session(const std::string& lineEnd)
{
    return "create door Text Door alice D-1 Sheet" + lineEnd + "status door Done" + lineEnd + "unmap door" + lineEnd +
           "history door";
}

TEST(DemoLineEnds, EachEndsALineInAFileAndOnStandardInput)
{
    const struct {
        const char* name;
        std::string lineEnd;
    } rows[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR alone", "\r"}};
    for (const auto& row : rows) {
        const TemporaryFile file(session(row.lineEnd));
        for (const DemoRun& run : {runDemo({file.path()}), runDemo({L"-"}, session(row.lineEnd))}) {
            const std::string output = toUtf8(run.output);

            EXPECT_EQ(run.exitCode, 1u) << row.name << "\n" << output;
            EXPECT_NE(output.find("\n[2] status door Done\n"), std::string::npos) << row.name << "\n" << output;
            EXPECT_NE(output.find("\n[3] unmap door\n"), std::string::npos) << row.name << "\n" << output;
            // The last line, without a line end, runs too: door is out of the id map by then.
            EXPECT_NE(output.find("\nline 4: history: markup \"door\" is not in the id map"), std::string::npos)
                << row.name << "\n"
                << output;
        }
    }
}

} // namespace
} // namespace demotest
