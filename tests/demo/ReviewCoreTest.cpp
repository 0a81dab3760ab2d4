// The review core through the registered Tessel.dll, as a host that copied it calls it: each
// refused step leaves the document, the map and the undo list as they were, and each undo gives
// back the report as it stood before the step.
#include "ReviewCore.h"

#include "hostcom/ComApartment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using reviewcore::CallFailed;
using reviewcore::Markup;
using reviewcore::ReviewCore;

const reviewcore::MarkupFields kDoor{
    L"Ada", L"Door swing clashes with duct", L"Door", L"Plan", L"Cloud", L"Rectangle Cloud", L""};

class ReviewCoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        apartment_.emplace();
        ASSERT_TRUE(SUCCEEDED(apartment_->result()));
        core_ = std::make_unique<ReviewCore>(document_,
                                             [this](samplehost::SampleTypedInstanceHelper& made) { helper_ = &made; });
        door_ = core_->create(kDoor);
        reviewcore::MarkupFields duct{L"Ben",   L"Duct route too low", L"Duct",         L"Plan",
                                      L"Cloud", L"Polygon Cloud",      door_.instanceId};
        duct_ = core_->create(duct);
    }
    void TearDown() override
    {
        door_ = {};
        duct_ = {};
        core_.reset();
        apartment_.reset();
    }

    std::optional<hostcom::ComApartment> apartment_;
    samplehost::SampleDocument document_;
    samplehost::SampleTypedInstanceHelper* helper_ = nullptr;
    std::unique_ptr<ReviewCore> core_;
    Markup door_;
    Markup duct_;
};

TEST_F(ReviewCoreTest, RefusedStepsLeaveEverythingAsItWas)
{
    struct Row {
        const char* name;
        std::function<void(samplehost::SampleTypedInstanceHelper&)> arrange;
        std::function<void(ReviewCore&, const Markup& door)> act;
        const wchar_t* call;
        std::optional<HRESULT> result;
    };
    const Row rows[] = {
        {"a creation the helper refuses", [](auto& helper) { helper.setCreateFails(true); },
         [](ReviewCore& core, const Markup&) { core.create(kDoor); }, L"CreateMetaData", std::nullopt},
        {"a creation the helper throws in", [](auto& helper) { helper.setCreateThrows(true); },
         [](ReviewCore& core, const Markup&) { core.create(kDoor); }, L"CreateMetaData", std::nullopt},
        // The instance and the undo record exist when CreateMetaData fails to post its message.
        {"a creation whose message cannot be posted", [](auto& helper) { helper.setAnswersDispatcher(false); },
         [](ReviewCore& core, const Markup&) { core.create(kDoor); }, L"CreateMetaData", std::nullopt},
        {"a removal the helper refuses", [](auto& helper) { helper.setDeleteFails(true); },
         [](ReviewCore& core, const Markup& door) { core.remove(door.id); }, L"DeleteMetaData", std::nullopt},
        {"a removal of an id never mapped", [](auto&) {}, [](ReviewCore& core, const Markup&) { core.remove(999); },
         L"getMetaDataFromId", E_INVALIDARG},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring report = core_->mapReport();
        const std::size_t instances = document_.size();
        const std::size_t steps = core_->undoSteps();
        row.arrange(*helper_);
        try {
            row.act(*core_, door_);
            ADD_FAILURE() << "the step succeeded";
        } catch (const CallFailed& failure) {
            EXPECT_EQ(failure.call(), row.call);
            EXPECT_TRUE(FAILED(failure.result()));
            if (row.result) {
                EXPECT_EQ(failure.result(), *row.result);
            }
        }
        helper_->setCreateFails(false);
        helper_->setCreateThrows(false);
        helper_->setDeleteFails(false);
        helper_->setAnswersDispatcher(true);
        EXPECT_EQ(core_->mapReport(), report);
        EXPECT_EQ(document_.size(), instances);
        EXPECT_EQ(core_->undoSteps(), steps);
        // The markups are still found by their instance ids, so the map's index is whole too.
        MarkupId found = 0;
        const reviewcore::Bstr doorId(door_.instanceId);
        EXPECT_EQ(core_->idMap().getMarkupIdFromInstanceId(doorId.get(), &found), S_OK);
        EXPECT_EQ(found, door_.id);
    }
    // What the refused steps left behind still works: the next creation and its undo.
    const Markup next = core_->create(kDoor);
    EXPECT_EQ(document_.size(), 3u);
    EXPECT_TRUE(core_->undo().undone);
    EXPECT_EQ(document_.size(), 2u);
    EXPECT_GT(next.id, duct_.id);
}

TEST_F(ReviewCoreTest, EachUndoGivesBackTheReportBeforeItsStep)
{
    const std::wstring both = core_->mapReport();
    const reviewcore::Bstr done(L"Done");
    ASSERT_EQ(door_.metaData->put_Status(done.get()), S_OK);
    const std::wstring reviewed = core_->mapReport();
    ASSERT_NE(reviewed, both);

    core_->remove(duct_.id);
    EXPECT_EQ(document_.size(), 1u);
    const std::wstring doorAlone = core_->mapReport();
    EXPECT_EQ(doorAlone.find(L"Duct route too low"), std::wstring::npos);

    struct Row {
        const char* name;
        const std::wstring& report;
        std::size_t instances;
    };
    // The removal, the reply's creation, the door's creation, the last first. The deletion's undo
    // brings the duct's record back as it was, stamps included.
    const std::wstring none;
    const Row rows[] = {
        {"the removal of the reply", reviewed, 2},
        {"the reply's creation", doorAlone, 1},
        {"the door's creation", none, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const reviewcore::UndoResult undone = core_->undo();
        EXPECT_TRUE(undone.undone);
        EXPECT_EQ(undone.announced, S_OK);
        EXPECT_EQ(core_->mapReport(), row.report);
        EXPECT_EQ(document_.size(), row.instances);
    }
    EXPECT_EQ(core_->undoSteps(), 0u);
    EXPECT_FALSE(core_->undo().undone);
}

} // namespace
