// A create, delete, undo or open that fails leaves the document as it was: each
// host-side step of the command is made to fail in turn, and the document then
// saves as it did before, the name of a failed creation is free again, and the
// undo steps are all there.
#include "SessionFixture.h"

#include "DemoRun.h"
#include "console/Failures.h"
#include "document/FileBytes.h"
#include "session/Interpreter.h"
#include "session/ScriptText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace demotest {
namespace {

using WholeCommands = SessionFixture;

// The instances of a saved document, without the next ids that a creation uses up.
nlohmann::json instancesOf(const std::string& saved)
{
    return nlohmann::json::parse(saved)["instances"];
}

const wchar_t* const kCreateSteps[] = {L"getNextMarkupId", L"getNextInstanceId", L"CreateMetaData",
                                       L"addDrawObjectMapping", L"addMetaDataMapping"};

TEST_F(WholeCommands, AFailedCreateLeavesNoInstanceNameMappingOrLostUndo)
{
    session().create(markup(L"door"));
    const std::string before = fingerprint();
    for (const wchar_t* step : kCreateSteps) {
        SCOPED_TRACE(testing::Message() << "failing step " << toUtf8(step));
        session().steps().failNext(step);
        EXPECT_THROW(session().create(markup(L"duct", session().resolve(L"door"))), demo::HostError);
        EXPECT_EQ(fingerprint(), before);
        EXPECT_THROW(session().resolve(L"duct"), demo::CommandError) << "the name stayed taken";
    }
    // The name is free, and the undo steps are those of the creations that happened.
    session().create(markup(L"duct"));
    session().undo();
    EXPECT_EQ(instancesOf(fingerprint()), instancesOf(before));
    session().undo();
    EXPECT_THROW(session().resolve(L"door"), demo::CommandError);
    EXPECT_THROW(session().undo(), demo::CommandError) << "nothing is left to undo";
}

TEST_F(WholeCommands, AFailedDeleteKeepsTheMarkupAndItsUndo)
{
    session().create(markup(L"door"));
    session().create(markup(L"duct"));
    const std::string before = fingerprint();
    for (const wchar_t* step : {L"unmap", L"DeleteMetaData"}) {
        SCOPED_TRACE(testing::Message() << "failing step " << toUtf8(step));
        session().steps().failNext(step);
        EXPECT_THROW(session().remove(session().resolve(L"door")), demo::HostError);
        EXPECT_EQ(fingerprint(), before);
        EXPECT_EQ(session().resolve(L"door").id, 1) << "the markup left the map";
    }
    session().remove(session().resolve(L"door"));
    session().undo();
    EXPECT_EQ(session().resolve(L"door").id, 1);
    session().undo();
    EXPECT_THROW(session().resolve(L"duct"), demo::CommandError) << "the creation's undo step was lost";
}

TEST_F(WholeCommands, AFailedUndoOfACreationKeepsTheMarkupAndTheStep)
{
    session().create(markup(L"door"));
    const std::string before = fingerprint();
    for (const wchar_t* step : {L"unmap", L"UndoCreateMetaData"}) {
        SCOPED_TRACE(testing::Message() << "failing step " << toUtf8(step));
        session().steps().failNext(step);
        EXPECT_THROW(session().undo(), demo::HostError);
        EXPECT_EQ(fingerprint(), before);
        EXPECT_EQ(session().resolve(L"door").id, 1);
    }
    session().undo();
    EXPECT_THROW(session().resolve(L"door"), demo::CommandError);
}

TEST_F(WholeCommands, AFailedUndoOfADeletionKeepsTheMarkupDeletedAndTheStep)
{
    session().create(markup(L"door"));
    session().create(markup(L"duct"));
    session().remove(session().resolve(L"door"));
    const std::string deleted = fingerprint();
    for (const wchar_t* step :
         {L"CreateMetaDataFromInstance", L"addDrawObjectMapping", L"addMetaDataMapping", L"UndoDeleteMetaData"}) {
        SCOPED_TRACE(testing::Message() << "failing step " << toUtf8(step));
        session().steps().failNext(step);
        EXPECT_THROW(session().undo(), demo::HostError);
        EXPECT_EQ(fingerprint(), deleted);
        EXPECT_THROW(session().resolve(L"door"), demo::CommandError) << "the markup came back";
    }
    session().undo();
    EXPECT_EQ(session().resolve(L"door").id, 1);
    EXPECT_NE(fingerprint(), deleted);
}

TEST_F(WholeCommands, AFailedOpenKeepsTheOpenDocument)
{
    session().create(markup(L"door"));
    session().create(markup(L"duct"));
    const std::wstring saved = scratchFile(L"whole-open.json");
    session().save(saved);
    session().create(markup(L"reply", session().resolve(L"door")));
    const std::string before = fingerprint();
    for (const wchar_t* step :
         {L"CreateMetaDataFromInstance", L"addDrawObjectMapping", L"addMetaDataMapping", L"_FireCreationEvent"}) {
        SCOPED_TRACE(testing::Message() << "failing step " << toUtf8(step));
        session().steps().failNext(step);
        EXPECT_THROW(session().open(saved), demo::CommandError);
        EXPECT_EQ(fingerprint(), before);
    }
    session().undo();
    EXPECT_THROW(session().resolve(L"reply"), demo::CommandError) << "the undo steps went";
}

// A fault that throws something other than the host's own errors, in the middle
// of a creation, is reported as an internal error with its message; the
// creation is taken back whole and the session goes on with the next line.
TEST_F(WholeCommands, AnUnforeseenErrorIsReportedAsInternalAndTheSessionGoesOn)
{
    session().create(markup(L"door"));
    const std::string before = fingerprint();
    session().steps().failNext(L"addMetaDataMapping", demo::StepFailure::Throws);
    demo::ScriptText lines(L"create duct Text Duct bob D-2 Sheet\nstatus door Done\n");
    demo::Interpreter interpreter(session(), out(), out());

    interpreter.run(lines);

    EXPECT_EQ(interpreter.failedLines(), 1u);
    const std::string printed = toUtf8(transcript());
    EXPECT_NE(printed.find("line 1: create: internal error: the step addMetaDataMapping was made to throw\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("  door: Status \"Done\""), std::string::npos) << printed;
    EXPECT_THROW(session().resolve(L"duct"), demo::CommandError);
    EXPECT_EQ(instancesOf(fingerprint()).size(), instancesOf(before).size()) << "a stray instance stayed";
}

} // namespace
} // namespace demotest
