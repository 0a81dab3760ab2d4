// A whole review, repeated: everything it takes is given back. Task allocations
// (every BSTR and SAFEARRAY, since the test runs with OANOCACHE=1) return to
// their count before the rounds, the module agrees to be unloaded, and the
// host's objects have their references back, also when a listener throws and
// when the host's objects fail their calls.
#include "MallocSpy.h"
#include "ReliabilityHost.h"

#include "TesselLibrary.h"

#include "contracts/kvx/KVXException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

constexpr int kRounds = 500;

enum class Mood { Sound, ThrowingListener, FailingHost };

// The host stand-in's objects that a round must give back.
struct Borrowed {
    ULONG viewerReferences = 0;
    ULONG drawingReferences = 0;
};

// One review: a markup and its reply, label, status and notes, the listings, a selection, the
// report, the reply deleted and brought back, the markup unmapped and its creation undone, and
// everything released. Nothing is asserted on the way: in the failing moods calls fail.
Borrowed reviewRound(Mood mood)
{
    ReliabilityHost host;
    if (mood == Mood::ThrowingListener) {
        host.listener.setReturnsResult(true);
        host.listener.setAction([](KVXApplicationFramework::KVXAppMessage&) {
            throw KVXCore::KVXUnexpectedException(L"listener fails", __func__, L"LeakTest.cpp", __LINE__);
        });
    } else if (mood == Mood::FailingHost) {
        host.helper->setDeleteFails(true);
        host.helper->setAnswersDispatcher(false);
        host.viewer->setAnswersServiceHandler(false);
        host.viewer->setUserNameResult(E_FAIL);
    }
    Borrowed borrowed;
    {
        ReliabilityHost::Markup door = host.create(L"Door swing");
        ReliabilityHost::Markup reply = host.create(L"Re: door swing", &door);
        ComPtr<IMetaData3> metaData;
        if (door.metaData) {
            door.metaData.As(&metaData);
        }
        if (metaData) {
            metaData->put_Label(ScopedBstr(L"Door swing clashes").get());
            metaData->put_Status(ScopedBstr(L"For Review").get());
            metaData->put_notes(ScopedBstr(L"[ada  round 1]\r\nTurn the door.").get());
            metaData->put_Status(ScopedBstr(L"Done").get());
            metaData->put_mirrorText(ScopedBstr(L"mirrored").get());
            ScopedBstr history;
            metaData->get_history(history.receive());
            ScopedBstr notes;
            metaData->get_notes(notes.receive());
            for (INT selector : {0, 1, 2}) {
                VARIANT listing;
                VariantInit(&listing);
                if (SUCCEEDED(metaData->get_Properties(selector, &listing))) {
                    SafeArrayDestroy(listing.parray);
                }
            }
            VARIANT nodes;
            VariantInit(&nodes);
            metaData->get_nodes(&nodes);
            VariantClear(&nodes);
            metaData->_FireSelectionEvent();
        }
        host.report();
        VARIANT delta;
        if (reply.metaData && SUCCEEDED(host.remove(reply, delta)) && delta.vt == VT_BYREF) {
            host.restore(reply, delta);
        }
        host.map->unmap(reply.id);
        host.map->unmap(door.id);
        if (door.creationDelta.vt == VT_BYREF) {
            host.factory->UndoCreateMetaData(door.creationDelta);
        }
        metaData.Reset();
        door.metaData.Reset();
        reply.metaData.Reset();
        host.map.Reset();
        host.factory.Reset();
        borrowed.viewerReferences = host.viewer->refCount();
        borrowed.drawingReferences =
            (door.drawing ? door.drawing->references() : 1) + (reply.drawing ? reply.drawing->references() : 1);
    }
    return borrowed;
}

class Leaks : public testing::TestWithParam<Mood> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MallocSpy::instance().seesBstrs()) << "BSTRs must reach the spy: run with OANOCACHE=1";
    }
};

TEST_P(Leaks, ReviewRoundsGiveBackEverythingTheyTook)
{
    const int helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount();
    // The first round fills what COM and the platform keep for the process.
    reviewRound(GetParam());
    const long liveBefore = MallocSpy::instance().live();
    for (int round = 0; round < kRounds; ++round) {
        const Borrowed borrowed = reviewRound(GetParam());
        ASSERT_EQ(1u, borrowed.viewerReferences) << "round " << round;
        ASSERT_EQ(2u, borrowed.drawingReferences) << "round " << round;
        ASSERT_EQ(S_OK, TesselLibrary::instance().canUnloadNow()) << "round " << round;
        ASSERT_EQ(helpersBefore, samplehost::SampleTypedInstanceHelper::liveCount()) << "round " << round;
    }
    EXPECT_EQ(liveBefore, MallocSpy::instance().live()) << "task allocations still live after " << kRounds << " rounds";
    std::printf("[ figures  ] %d rounds, %ld task allocations live before and %ld after\n", kRounds, liveBefore,
                MallocSpy::instance().live());
}

void PrintTo(Mood mood, std::ostream* out)
{
    switch (mood) {
    case Mood::Sound:
        *out << "Sound";
        return;
    case Mood::ThrowingListener:
        *out << "ThrowingListener";
        return;
    case Mood::FailingHost:
        *out << "FailingHost";
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Moods, Leaks, testing::Values(Mood::Sound, Mood::ThrowingListener, Mood::FailingHost),
                         [](const testing::TestParamInfo<Mood>& info) { return testing::PrintToString(info.param); });

} // namespace
} // namespace tessel::test
