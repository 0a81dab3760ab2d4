// The built-in session, played end to end through the registered Tessel.dll,
// gives the transcript that the repository keeps beside this test.
#include "DemoRun.h"
#include "TranscriptMask.h"

#include <gtest/gtest.h>

#include <string>

namespace demotest {
namespace {

// Copied beside the test program by the build.
std::wstring expectedTranscript()
{
    return readTextFile(programFolder() + L"demo-transcripts\\default-session.txt");
}

TEST(DemoDefaultSession, PlaysToTheExpectedTranscript)
{
    const DemoRun run = runDemo({});

    EXPECT_EQ(run.exitCode, 0u) << toUtf8(run.output);
    const std::wstring expected = expectedTranscript();
    ASSERT_FALSE(expected.empty()) << "the expected transcript is missing";
    EXPECT_EQ(toUtf8(maskTranscript(run.output, currentUserName())), toUtf8(expected));
}

} // namespace
} // namespace demotest
