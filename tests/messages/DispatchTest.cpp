// Delivery through the viewer's dispatcher: who is called, in which order, and
// how dead entries left by unregistrations are removed.
#include "messages/Dispatch.h"

#include "contracts/host/MessageDispatcher.h"
#include "contracts/kvx/KVXAppMessage.h"
#include "samplehost/RecordingListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

using samplehost::RecordingListener;
using tessel::dispatch;

namespace {

// A message of any type the test chooses.
class TypedMessage final : public KVXApplicationFramework::KVXAppMessage {
public:
    explicit TypedMessage(unsigned long long type) : type_(type) {}
    unsigned long long messageType() const override { return type_; }

private:
    unsigned long long type_;
};

// Entries come back in ascending key order, so the three of type 7 stand before c's of type 9
// although c was registered second. The tests also use 5, which sorts before both, and 8, which
// falls between them.
constexpr unsigned long long kType = 7;
constexpr unsigned long long kOtherType = 9;

using Entries = std::vector<std::pair<unsigned long long, MessageListener*>>;

// A dispatcher with four listeners that log their calls, in one shared log:
// a, b and d for kType (registered in this order), c for kOtherType between them.
struct Board {
    MessageDispatcher dispatcher;
    RecordingListener a, b, c, d;
    std::vector<const MessageListener*> calls;

    Board()
    {
        // Every listener starts with an action that only logs. A test then replaces the action of
        // the one listener it is interested in, and the others keep logging.
        for (RecordingListener* listener : {&a, &b, &c, &d}) {
            onCall(*listener, [] {});
        }
        dispatcher.registerListener(kType, &a);
        dispatcher.registerListener(kOtherType, &c);
        dispatcher.registerListener(kType, &b);
        dispatcher.registerListener(kType, &d);
    }
    // The actions hold this and the dispatcher holds the addresses of the listeners, so a copy
    // would log into and call the board it was copied from.
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Logs the call, then runs then.
    void onCall(RecordingListener& listener, std::function<void()> then)
    {
        // A new action replaces the former one. The listener is captured by reference, so it must
        // outlive the action.
        listener.setAction([this, &listener, then = std::move(then)](KVXApplicationFramework::KVXAppMessage&) {
            // The call is logged before then runs, so a listener that throws or starts a nested
            // delivery appears in the log ahead of what it causes.
            calls.push_back(&listener);
            then();
        });
    }

    // The message lives on the stack for one delivery. A listener's action may call this too,
    // which nests one delivery inside another.
    void deliver(unsigned long long type)
    {
        TypedMessage message(type);
        dispatch(dispatcher, message);
    }

    // Returns a copy, so a test can keep the entries as they were in the middle of a delivery and
    // compare them after the dispatcher has removed some.
    Entries entries() const { return Entries(dispatcher.listeners.begin(), dispatcher.listeners.end()); }
};

using Member = RecordingListener Board::*;
using MemberEntries = std::vector<std::pair<unsigned long long, Member>>;

// The tables name listeners by member pointer because they are built before any board exists. Here
// the names become addresses in the board of the current row, in the order given.
std::vector<const MessageListener*> listenersOf(Board& board, const std::vector<Member>& members)
{
    std::vector<const MessageListener*> listeners;
    for (const Member member : members) {
        listeners.push_back(&(board.*member));
    }
    return listeners;
}

Entries entriesOf(Board& board, const MemberEntries& members)
{
    Entries entries;
    for (const auto& [type, member] : members) {
        // A null member stands for a dead entry: the key is still there, but its listener pointer
        // is null.
        entries.emplace_back(type, member ? &(board.*member) : nullptr);
    }
    return entries;
}

TEST(Dispatch, CallsTheListenersOfTheTypeInRegistrationOrder)
{
    // Type 8 lies between the two registered keys and ~0 lies past the last one, so a lookup has
    // to come back empty in the middle and at the end of the entries.
    const struct {
        const char* name;
        unsigned long long type;
        std::vector<Member> calls;
    } rows[] = {
        {"three of one type", kType, {&Board::a, &Board::b, &Board::d}},
        {"one of another type", kOtherType, {&Board::c}},
        {"a type nobody listens to", 8, {}},
        {"a type above every key", ~0ull, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new board for each row keeps the log and the entries of one row out of the next.
        Board board;
        board.deliver(row.type);
        EXPECT_EQ(board.calls, listenersOf(board, row.calls));
        EXPECT_EQ(board.dispatcher.dispatchDepth, 0);
    }
}

TEST(Dispatch, ListenersUnregisteredDuringADeliveryAreSkippedThenRemoved)
{
    // The calls column tells whether the victim was still reached. When b unregisters a, a has
    // already run and stays in the log; when a unregisters b, b's turn has not come and only a and
    // d are logged. The entriesAfter column is in key order and never holds a null, as the removal
    // is done once the delivery is over.
    const struct {
        const char* name;
        Member actor;
        unsigned long long victimType;
        Member victim;
        std::vector<Member> calls;
        MemberEntries entriesAfter;
    } rows[] = {
        {"the first unregisters itself",
         &Board::a,
         kType,
         &Board::a,
         {&Board::a, &Board::b, &Board::d},
         {{kType, &Board::b}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"the first unregisters the next",
         &Board::a,
         kType,
         &Board::b,
         {&Board::a, &Board::d},
         {{kType, &Board::a}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"the second unregisters the first",
         &Board::b,
         kType,
         &Board::a,
         {&Board::a, &Board::b, &Board::d},
         {{kType, &Board::b}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"the last unregisters itself",
         &Board::d,
         kType,
         &Board::d,
         {&Board::a, &Board::b, &Board::d},
         {{kType, &Board::a}, {kType, &Board::b}, {kOtherType, &Board::c}}},
        {"the first unregisters one of another type",
         &Board::a,
         kOtherType,
         &Board::c,
         {&Board::a, &Board::b, &Board::d},
         {{kType, &Board::a}, {kType, &Board::b}, {kType, &Board::d}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Board board;
        RecordingListener* victim = &(board.*row.victim);
        // This replaces the actor's logging action, but onCall still logs the actor first. The
        // captured references to board and row stay valid because the delivery happens within the
        // same pass of the loop.
        board.onCall(board.*row.actor,
                     [&board, &row, victim] { board.dispatcher.unregisterListener(row.victimType, victim); });

        board.deliver(kType);

        EXPECT_EQ(board.calls, listenersOf(board, row.calls));
        EXPECT_EQ(board.entries(), entriesOf(board, row.entriesAfter));
        EXPECT_FALSE(board.dispatcher.compactionPending);
        EXPECT_EQ(board.dispatcher.dispatchDepth, 0);
    }
}

TEST(Dispatch, TheDeliveryThatEndsRemovesDeadEntriesOfEveryType)
{
    // In the first three rows the flag alone decides: delivering 8, 5 or 9 must clear the dead
    // entries of 5, 7 and 9 alike. In the last row the flag is down, so the nulls have to stay
    // where they are.
    const struct {
        const char* name;
        unsigned long long type;
        bool compactionPending;
        MemberEntries entriesAfter;
    } rows[] = {
        {"a type with no entry",
         8,
         true,
         {{kType, &Board::a}, {kType, &Board::b}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"the type of a dead entry only",
         5,
         true,
         {{kType, &Board::a}, {kType, &Board::b}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"a type with live listeners",
         kOtherType,
         true,
         {{kType, &Board::a}, {kType, &Board::b}, {kType, &Board::d}, {kOtherType, &Board::c}}},
        {"nothing marked for removal",
         8,
         false,
         {{5, nullptr},
          {kType, &Board::a},
          {kType, &Board::b},
          {kType, nullptr},
          {kType, &Board::d},
          {kOtherType, &Board::c},
          {kOtherType, nullptr}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Board board;
        // What unregistrations during earlier deliveries leave behind.
        auto& listeners = board.dispatcher.listeners;
        // This is the only entry of type 5, so delivering that type finds an entry but no listener
        // to call.
        listeners.insert({5, nullptr});
        // The hint is the place of d, two past a, so the null goes in before d and the order is a,
        // b, null, d. An insertion without a hint would put it behind d.
        listeners.insert(std::next(listeners.find(kType), 2), {kType, nullptr});
        listeners.insert({kOtherType, nullptr});
        // The flag is set by hand because no unregistration runs here.
        board.dispatcher.compactionPending = row.compactionPending;

        board.deliver(row.type);

        EXPECT_EQ(board.entries(), entriesOf(board, row.entriesAfter));
        EXPECT_FALSE(board.dispatcher.compactionPending);
    }
}

// Removing entries in the inner delivery would pull them from under the outer one, which is still
// walking through them.
TEST(Dispatch, ANestedDeliveryLeavesTheRemovalToTheOuterOne)
{
    constexpr unsigned long long innerType = 8;
    Board board;
    RecordingListener inner;
    board.dispatcher.registerListener(innerType, &inner);
    int depthInInner = 0;
    // The inner listener is no member of the board but logs into the same list, which shows its
    // place between a and d.
    board.onCall(inner, [&] { depthInInner = board.dispatcher.dispatchDepth; });
    Entries entriesAfterInner;
    bool pendingAfterInner = false;
    // Runs at depth 1. It makes b's entry dead, delivers a second type at depth 2, and then
    // records what that inner delivery left behind before control returns to the outer one.
    board.onCall(board.a, [&] {
        board.dispatcher.unregisterListener(kType, &board.b);
        board.deliver(innerType);
        entriesAfterInner = board.entries();
        pendingAfterInner = board.dispatcher.compactionPending;
    });

    board.deliver(kType);

    EXPECT_EQ(board.calls, (std::vector<const MessageListener*>{&board.a, &inner, &board.d}));
    EXPECT_EQ(depthInInner, 2);
    // The inner delivery has ended, yet b's null still stands between a and d and the flag is
    // still up. After the outer delivery the same list lacks just that null.
    EXPECT_EQ(
        entriesAfterInner,
        (Entries{{kType, &board.a}, {kType, nullptr}, {kType, &board.d}, {innerType, &inner}, {kOtherType, &board.c}}));
    EXPECT_TRUE(pendingAfterInner);
    EXPECT_EQ(board.entries(),
              (Entries{{kType, &board.a}, {kType, &board.d}, {innerType, &inner}, {kOtherType, &board.c}}));
    EXPECT_FALSE(board.dispatcher.compactionPending);
    EXPECT_EQ(board.dispatcher.dispatchDepth, 0);
}

TEST(Dispatch, ResultsAreDeletedAsSoonAsTheirListenerReturns)
{
    Board board;
    board.a.setReturnsResult(true);
    board.b.setReturnsResult(true);
    std::vector<int> deletedOfAWhenBRuns;
    // b runs right after a in the same delivery, so it can see whether a's result is already gone.
    board.onCall(board.b, [&] { deletedOfAWhenBRuns.push_back(board.a.resultsDeleted()); });

    board.deliver(kType);
    board.deliver(kType);

    // One result of a is deleted when b runs first and two when it runs again. Deleting only at
    // the end of each delivery would give 0 and 1 instead.
    EXPECT_EQ(deletedOfAWhenBRuns, (std::vector<int>{1, 2}));
    for (const RecordingListener* listener : {&board.a, &board.b}) {
        EXPECT_EQ(listener->resultsHandedOut(), 2);
        EXPECT_EQ(listener->resultsDeleted(), 2);
    }
}

TEST(Dispatch, AThrowingListenerEndsTheDeliveryWithTheDepthRestored)
{
    Board board;
    board.onCall(board.a, [&board] {
        // The entry of d is made dead before the throw, so the failing delivery ends with a
        // removal outstanding.
        board.dispatcher.unregisterListener(kType, &board.d);
        throw std::runtime_error("listener failed");
    });

    EXPECT_THROW(board.deliver(kType), std::runtime_error);
    // The exception ends the delivery at a, so b is not called although it is still registered.
    EXPECT_EQ(board.calls, (std::vector<const MessageListener*>{&board.a}));
    // A depth left at 1 would make each later delivery look nested, and dead entries would no
    // longer be removed.
    EXPECT_EQ(board.dispatcher.dispatchDepth, 0);

    // Without a new action a would throw again in the second delivery.
    board.onCall(board.a, [] {});
    board.calls.clear();
    board.deliver(kType);
    EXPECT_EQ(board.calls, (std::vector<const MessageListener*>{&board.a, &board.b}));
    // The entry of d must be gone by now. The test does not say whether the failed delivery or
    // this one removed it.
    EXPECT_EQ(board.entries(), (Entries{{kType, &board.a}, {kType, &board.b}, {kOtherType, &board.c}}));
    EXPECT_FALSE(board.dispatcher.compactionPending);
}

} // namespace
