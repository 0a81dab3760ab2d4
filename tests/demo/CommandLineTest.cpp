// Arguments the demo cannot follow: it says what it expected and plays nothing.
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

// Runs the demo with arguments it must refuse and checks for exit code 2 and the text printed. One
// test walks a table that pairs arguments with the message that must open the output; the other
// names a missing script file and compares the whole output.
struct BadArguments {
    std::vector<std::wstring> arguments;
    const char* message;
};

TEST(DemoCommandLine, RefusesWhatItCannotFollowAndPlaysNothing)
{
    // An empty name is refused like a missing one, even with - after it. The long locale name has
    // 22 characters, over the limit of 15.
    const BadArguments rows[] = {
        {{L"--colour"},
         "tessel-demo: unknown option --colour; expected --locale NAME, --reviewer NAME, --open DOCUMENT, --merge "
         "DOCUMENT, --help, a file or -\n"},
        {{L"--reviewer"}, "tessel-demo: expected a reviewer's name after --reviewer\n"},
        {{L"--reviewer", L"", L"-"}, "tessel-demo: expected a reviewer's name after --reviewer\n"},
        {{L"--open"}, "tessel-demo: expected a saved document after --open\n"},
        {{L"--open", L"a.json", L"--merge"}, "tessel-demo: expected a saved document after --merge\n"},
        {{L"--locale"}, "tessel-demo: expected a locale name such as de-DE after --locale\n"},
        {{L"--locale", L"de-DE-with-a-long-tail"},
         "tessel-demo: expected a locale name of 1 to 15 characters after --locale, not \"de-DE-with-a-long-tail\"\n"},
        {{L"one.tessel", L"two.tessel"}, "tessel-demo: expected one session, not a second one: two.tessel\n"},
    };
    for (const BadArguments& row : rows) {
        const DemoRun run = runDemo(row.arguments);
        const std::string output = toUtf8(run.output);

        EXPECT_EQ(run.exitCode, 2u) << row.message;
        EXPECT_TRUE(output.starts_with(row.message)) << output;
        EXPECT_NE(
            output.find(
                "usage: tessel-demo [--locale NAME] [--reviewer NAME] [--open DOCUMENT] [--merge DOCUMENT] [FILE | -]"),
            std::string::npos)
            << output;
        // A played session opens with this banner, so its absence shows that nothing was played.
        EXPECT_EQ(output.find("Tessel review host"), std::string::npos) << output;
    }
}

TEST(DemoCommandLine, ReportsAScriptFileThatCannotBeRead)
{
    const DemoRun run = runDemo({L"no-such-session.tessel"});

    EXPECT_EQ(run.exitCode, 2u);
    // Equality also rules out the usage text and the banner here. The code 0x80070002 is Win32
    // error 2 wrapped as an HRESULT.
    EXPECT_EQ(toUtf8(run.output), "tessel-demo: reading no-such-session.tessel failed with "
                                  "HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) (0x80070002)\n");
}

} // namespace
} // namespace demotest
