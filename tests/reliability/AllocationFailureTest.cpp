// Central operations with each of their allocations failing in turn, task
// memory (BSTRs, arrays) in one sweep and Tessel.dll's heap (operator new) in
// another. Each answers E_OUTOFMEMORY, or succeeds in full where the failure
// fell on a step whose result its contract ignores; then the same call without
// the failure succeeds and nothing of the markup is lost.
#include "AllocationInjection.h"
#include "HeapSpy.h"
#include "MallocSpy.h"
#include "ReliabilityHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// More allocations than any of the operations makes.
constexpr long kMostAllocations = 2000;

// Positions in a RecordReading.
constexpr std::size_t kAuthor = 0;
constexpr std::size_t kStatus = 2;
constexpr std::size_t kCreated = 9;
constexpr std::size_t kModified = 10;
constexpr std::size_t kHistory = 11;
constexpr std::size_t kNotes = 12;

constexpr wchar_t kOlderHistory[] = L"older history\r\n";

// A reading with its two time stamps checked for their form and then left out.
RecordReading withoutStamps(RecordReading reading)
{
    for (std::size_t stamp : {kCreated, kModified}) {
        if (stamp < reading.texts.size()) {
            EXPECT_EQ(23u, reading.texts[stamp].size()) << "a stamp";
            reading.texts[stamp].clear();
        }
    }
    return reading;
}

// The header of a status entry that opens history names the reviewer and has every clock text:
// "[name  local date  local time  (UTC text)]" and CR LF.
void expectWholeStatusHeader(const std::wstring& history)
{
    const std::wstring open = L"[" + std::wstring(kReviewer) + L"  ";
    ASSERT_EQ(0u, history.find(open)) << "the reviewer opens the entry: " << history;
    const std::size_t close = history.find(L")]\r\n");
    ASSERT_NE(std::wstring::npos, close) << history;
    const std::wstring clocks = history.substr(open.size(), close - open.size());
    const std::size_t time = clocks.find(L"  ");
    const std::size_t utc = clocks.find(L"  (");
    ASSERT_NE(std::wstring::npos, utc) << history;
    EXPECT_LT(0u, time) << "a local date: " << history;
    EXPECT_LT(time + 2, utc) << "a local time: " << history;
    EXPECT_LT(utc + 3, clocks.size()) << "a UTC text: " << history;
}

// Runs `operation` over a fresh host with its n-th allocation of the kind failing, for n = 1, 2, ...
// until one n lies past its last allocation. `prepare` sets the host up without failures,
// `check` is given the host and the answer of each failing run. Prints and answers the number of
// runs in which an allocation was refused. `forget` lets go of what the test keeps of a host's
// objects before that host goes, so that its teardown check finds everything given back.
long failEachAllocation(Memory memory, const char* operationName, const std::function<void(ReliabilityHost&)>& prepare,
                        const std::function<HRESULT(ReliabilityHost&)>& operation,
                        const std::function<void(ReliabilityHost&, HRESULT)>& check,
                        const std::function<void()>& forget = {})
{
    long n = 1;
    for (; n < kMostAllocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ReliabilityHost host;
        prepare(host);
        HRESULT result = E_UNEXPECTED;
        bool happened = false;
        {
            Injection failure(memory, n);
            result = operation(host);
            happened = failure.happened();
        }
        if (!happened) {
            EXPECT_EQ(S_OK, result) << "with every allocation granted";
        } else {
            EXPECT_TRUE(result == S_OK || result == E_OUTOFMEMORY) << hexResult(result);
            check(host, result);
        }
        if (forget) {
            forget();
        }
        if (!happened || testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_LT(n, kMostAllocations);
    std::printf("[ figures  ] %s: each of its %ld %s allocations failed in turn\n", operationName, n - 1,
                nameOf(memory));
    return n - 1;
}

class AllocationFailures : public testing::TestWithParam<Memory> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MallocSpy::instance().seesBstrs()) << "BSTRs must reach the spy: run with OANOCACHE=1";
        ReliabilityHost host;
        ReliabilityHost::Markup model = host.create(L"Door");
        ASSERT_EQ(S_OK, model.result);
        // Installed once Tessel.dll has loaded the toolkit's libraries, whose imports it redirects too.
        ASSERT_TRUE(HeapSpy::instance().installed()) << "Tessel.dll's operator new must reach the spy";
        modelRecord = withoutStamps(readRecord(model.metaData.Get()));
    }

    // A markup with a status and notes, as a review leaves it.
    static ReliabilityHost::Markup reviewed(ReliabilityHost& host)
    {
        ReliabilityHost::Markup markup = host.create(L"Door");
        EXPECT_EQ(S_OK, markup.result);
        ComPtr<IMetaData3> metaData;
        EXPECT_EQ(S_OK, markup.metaData.As(&metaData));
        EXPECT_EQ(S_OK, metaData->put_Status(ScopedBstr(L"Question").get()));
        EXPECT_EQ(S_OK, metaData->put_notes(ScopedBstr(L"[ada]\r\nwhy this width?").get()));
        EXPECT_EQ(S_OK, metaData->put_mirrorText(ScopedBstr(L"mirrored").get()));
        return markup;
    }

    RecordReading modelRecord;
};

TEST_P(AllocationFailures, Creation)
{
    struct Row {
        const char* name;
        bool withAuthor;
    };
    for (const Row row : {Row{"creation", true}, Row{"creation without an author", false}}) {
        SCOPED_TRACE(row.name);
        // Without an author the record names the reviewer whom the host's service gives.
        RecordReading model = modelRecord;
        if (!row.withAuthor) {
            model.texts[kAuthor] = kReviewer;
        }
        ReliabilityHost::Markup markup;
        std::unique_ptr<ReliabilityHost::CreationTexts> texts;
        const long failed = failEachAllocation(
            GetParam(), row.name,
            [&](ReliabilityHost& host) {
                markup = host.newIds();
                texts = std::make_unique<ReliabilityHost::CreationTexts>(markup, L"Door");
                if (!row.withAuthor) {
                    texts->author.reset();
                }
            },
            [&](ReliabilityHost& host) { return host.createMetaData(markup, *texts); },
            [&](ReliabilityHost& host, HRESULT result) {
                if (SUCCEEDED(result)) {
                    EXPECT_EQ(model, withoutStamps(readRecord(markup.metaData.Get())));
                    return;
                }
                if (markup.metaData) {
                    // Only the announcement ran out of memory: the object is the caller's, whole.
                    EXPECT_EQ(model, withoutStamps(readRecord(markup.metaData.Get())));
                    markup.metaData.Reset();
                }
                if (markup.creationDelta.vt == VT_BYREF) {
                    EXPECT_EQ(S_OK, host.factory->UndoCreateMetaData(markup.creationDelta));
                }
                EXPECT_EQ(nullptr, host.document.find(markup.instanceId));
                ReliabilityHost::Markup again = host.create(L"Door");
                ASSERT_EQ(S_OK, again.result);
                EXPECT_EQ(modelRecord, withoutStamps(readRecord(again.metaData.Get())));
            },
            [&] { markup = {}; });
        EXPECT_GT(failed, 0);
    }
}

TEST_P(AllocationFailures, StatusPut)
{
    ReliabilityHost::Markup markup;
    RecordReading before;
    const ScopedBstr question(L"Question");
    const long failed = failEachAllocation(
        GetParam(), "status put",
        [&](ReliabilityHost& host) {
            markup = host.create(L"Door");
            before = readRecord(markup.metaData.Get());
        },
        [&](ReliabilityHost&) { return markup.metaData->put_Status(question.get()); },
        [&](ReliabilityHost&, HRESULT result) {
            const RecordReading now = readRecord(markup.metaData.Get());
            if (FAILED(result)) {
                EXPECT_EQ(before, now) << "a failed status put changes nothing";
            } else {
                EXPECT_EQ(L"Question", now.texts[kStatus]);
                expectWholeStatusHeader(now.texts[kHistory]);
            }
            ASSERT_EQ(S_OK, markup.metaData->put_Status(ScopedBstr(L"Question").get()));
            const RecordReading changed = readRecord(markup.metaData.Get());
            EXPECT_EQ(L"Question", changed.texts[2]);
            const std::wstring& history = changed.texts[kHistory];
            EXPECT_EQ(0u, history.find(L"[" + std::wstring(kReviewer) + L"  ")) << "the status header";
            EXPECT_NE(std::wstring::npos, history.find(L"----\r\n" + std::wstring(kOlderHistory)));
            // Back to the first status, the status line goes: the first status was read once and right.
            ASSERT_EQ(S_OK, markup.metaData->put_Status(ScopedBstr(L"<None>").get()));
            RecordReading after = readRecord(markup.metaData.Get());
            EXPECT_EQ(kOlderHistory, after.texts[kHistory]);
            after.texts[kModified] = before.texts[kModified];
            EXPECT_EQ(before, after) << "nothing else changed";
        },
        [&] { markup = {}; });
    EXPECT_GT(failed, 0);
}

TEST_P(AllocationFailures, NotesPut)
{
    ReliabilityHost::Markup markup;
    ComPtr<IMetaData3> metaData;
    RecordReading before;
    std::wstring expectedHistory;
    const ScopedBstr notes(L"[ada]\r\nwhy this width?");
    const auto reviewedBeforeTheNotes = [](ReliabilityHost& host, ReliabilityHost::Markup& made,
                                           ComPtr<IMetaData3>& third) {
        made = host.create(L"Door");
        EXPECT_EQ(S_OK, made.metaData.As(&third));
        EXPECT_EQ(S_OK, third->put_Status(ScopedBstr(L"Question").get()));
    };
    const long failed = failEachAllocation(
        GetParam(), "notes put",
        [&](ReliabilityHost& host) {
            // The same notes on a markup of the same review, with every allocation granted.
            ReliabilityHost::Markup control;
            ComPtr<IMetaData3> controlData;
            reviewedBeforeTheNotes(host, control, controlData);
            EXPECT_EQ(S_OK, controlData->put_notes(notes.get()));
            expectedHistory = readRecord(control.metaData.Get()).texts[kHistory];
            reviewedBeforeTheNotes(host, markup, metaData);
            before = readRecord(markup.metaData.Get());
        },
        [&](ReliabilityHost&) { return metaData->put_notes(notes.get()); },
        [&](ReliabilityHost&, HRESULT result) {
            if (FAILED(result)) {
                EXPECT_EQ(before, readRecord(markup.metaData.Get()))
                    << "a failed notes put changes nothing, the notes kept included";
                ASSERT_EQ(S_OK, metaData->put_notes(notes.get()));
            }
            const RecordReading written = readRecord(markup.metaData.Get());
            EXPECT_EQ(expectedHistory, written.texts[kHistory]);
            EXPECT_EQ(notes.c_str(), written.texts[kNotes]);
        },
        [&] {
            metaData.Reset();
            markup = {};
        });
    EXPECT_GT(failed, 0);
}

TEST_P(AllocationFailures, Deletion)
{
    ReliabilityHost::Markup markup;
    RecordReading before;
    VARIANT delta;
    const long failed = failEachAllocation(
        GetParam(), "deletion",
        [&](ReliabilityHost& host) {
            markup = reviewed(host);
            before = readRecord(markup.metaData.Get());
            EXPECT_EQ(S_OK, host.map->unmap(markup.id));
            VariantInit(&delta);
        },
        [&](ReliabilityHost& host) { return host.factory->DeleteMetaData(markup.metaData.Get(), &delta); },
        [&](ReliabilityHost& host, HRESULT result) {
            if (FAILED(result)) {
                EXPECT_EQ(VT_EMPTY, delta.vt) << "no record with a failure";
                ASSERT_NE(nullptr, host.document.find(markup.instanceId)) << "nothing deleted";
                EXPECT_EQ(before, readRecord(markup.metaData.Get()));
                ASSERT_EQ(S_OK, host.factory->DeleteMetaData(markup.metaData.Get(), &delta));
            }
            ASSERT_EQ(VT_BYREF, delta.vt);
            EXPECT_EQ(nullptr, host.document.find(markup.instanceId));
            ASSERT_EQ(S_OK, host.restore(markup, delta));
            EXPECT_EQ(before, readRecord(markup.metaData.Get())) << "the undo brings back every field";
        },
        [&] { markup = {}; });
    EXPECT_GT(failed, 0);
}

TEST_P(AllocationFailures, UndoOfADeletion)
{
    ReliabilityHost::Markup markup;
    RecordReading before;
    VARIANT delta;
    const long failed = failEachAllocation(
        GetParam(), "undo of a deletion",
        [&](ReliabilityHost& host) {
            markup = reviewed(host);
            before = readRecord(markup.metaData.Get());
            EXPECT_EQ(S_OK, host.remove(markup, delta));
            EXPECT_EQ(S_OK, host.revive(markup));
        },
        [&](ReliabilityHost& host) { return host.factory->UndoDeleteMetaData(markup.metaData.Get(), delta); },
        [&](ReliabilityHost& host, HRESULT result) {
            if (FAILED(result)) {
                ASSERT_EQ(S_OK, host.factory->UndoDeleteMetaData(markup.metaData.Get(), delta))
                    << "the record stays for another try";
            }
            EXPECT_EQ(before, readRecord(markup.metaData.Get()));
            EXPECT_EQ(E_INVALIDARG, host.factory->UndoDeleteMetaData(markup.metaData.Get(), delta))
                << "and is used once";
        },
        [&] { markup = {}; });
    EXPECT_GT(failed, 0);
}

TEST_P(AllocationFailures, Report)
{
    std::wstring expected;
    std::wstring text;
    const long failed = failEachAllocation(
        GetParam(), "report",
        [&](ReliabilityHost& host) {
            ReliabilityHost::Markup door = reviewed(host);
            ReliabilityHost::Markup reply = host.create(L"Reply", &door);
            expected = host.report();
            EXPECT_NE(L"", expected);
        },
        [&](ReliabilityHost& host) {
            HRESULT result = E_UNEXPECTED;
            text = host.report(&result);
            return result;
        },
        [&](ReliabilityHost& host, HRESULT result) {
            if (SUCCEEDED(result)) {
                EXPECT_EQ(expected, text) << "a report that succeeds is whole";
            }
            HRESULT again = E_UNEXPECTED;
            EXPECT_EQ(expected, host.report(&again));
            EXPECT_EQ(S_OK, again);
        });
    EXPECT_GT(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Memories, AllocationFailures, testing::Values(Memory::Task, Memory::Heap),
                         [](const testing::TestParamInfo<Memory>& info) { return std::string(nameOf(info.param)); });

} // namespace
} // namespace tessel::test
