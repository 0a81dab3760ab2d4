// The viewer's side of the dispatcher: registration order, and unregistration
// that only nulls an entry while a delivery runs.
#include "contracts/host/MessageDispatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The tests compare only the addresses of these listeners; no message is delivered to them.
class Listener final : public MessageListener {
public:
    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage*) override { return nullptr; }
};

using Entries = std::vector<std::pair<unsigned long long, MessageListener*>>;

// Copies the entries in the dispatcher's own order, nulled ones included, so that one comparison
// covers types, listeners and order.
Entries entries(const MessageDispatcher& dispatcher)
{
    return Entries(dispatcher.listeners.begin(), dispatcher.listeners.end());
}

TEST(MessageDispatcherTest, ListenersOfOneTypeStayInRegistrationOrder)
{
    Listener first, second, third, other;
    MessageDispatcher dispatcher;
    dispatcher.registerListener(7, &first);
    // This type needs all 64 bits: cut to 32 it would be 0 and sort first, not last.
    dispatcher.registerListener(0xFFFFFFFF00000000ull, &other);
    dispatcher.registerListener(7, &second);
    dispatcher.registerListener(3, &other);
    dispatcher.registerListener(7, &third);

    EXPECT_EQ(entries(dispatcher),
              (Entries{{3, &other}, {7, &first}, {7, &second}, {7, &third}, {0xFFFFFFFF00000000ull, &other}}));
    EXPECT_FALSE(dispatcher.compactionPending);
}

TEST(MessageDispatcherTest, UnregisteringErasesUnlessADeliveryRuns)
{
    Listener first, second, other;
    // The second listener is also registered for type 9, which shows that unregistering it from
    // type 7 leaves its other entry alone. In the last three rows nothing matches both type and
    // listener, so no entry changes and no compaction becomes pending, even at depth 1.
    const struct {
        const char* name;
        int dispatchDepth;
        unsigned long long type;
        MessageListener* listener;
        Entries expected;
        bool compactionPending;
    } rows[] = {
        {"idle", 0, 7, &second, {{7, &first}, {7, &other}, {9, &second}}, false},
        {"delivering", 1, 7, &second, {{7, &first}, {7, nullptr}, {7, &other}, {9, &second}}, true},
        {"nested delivery", 2, 7, &second, {{7, &first}, {7, nullptr}, {7, &other}, {9, &second}}, true},
        {"other type", 0, 8, &second, {{7, &first}, {7, &second}, {7, &other}, {9, &second}}, false},
        {"not registered, delivering", 1, 9, &first, {{7, &first}, {7, &second}, {7, &other}, {9, &second}}, false},
        {"null listener, delivering", 1, 7, nullptr, {{7, &first}, {7, &second}, {7, &other}, {9, &second}}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageDispatcher dispatcher;
        dispatcher.registerListener(7, &first);
        dispatcher.registerListener(7, &second);
        dispatcher.registerListener(7, &other);
        dispatcher.registerListener(9, &second);
        // The depth is set by hand to stand for a running delivery; above 0, a matching entry is
        // nulled in place instead of erased, so the number of entries stays 4.
        dispatcher.dispatchDepth = row.dispatchDepth;

        dispatcher.unregisterListener(row.type, row.listener);

        EXPECT_EQ(entries(dispatcher), row.expected);
        EXPECT_EQ(dispatcher.compactionPending, row.compactionPending);
        // Unregistering must leave the depth as it found it.
        EXPECT_EQ(dispatcher.dispatchDepth, row.dispatchDepth);
    }
}

TEST(MessageDispatcherTest, AListenerRegisteredTwiceLosesOneEntryAtATime)
{
    Listener twice;
    MessageDispatcher dispatcher;
    dispatcher.registerListener(7, &twice);
    dispatcher.registerListener(7, &twice);
    dispatcher.dispatchDepth = 1;
    dispatcher.unregisterListener(7, &twice);
    // The first entry is already null, so this second call has to pass over it and null the next
    // one that still holds the listener.
    dispatcher.unregisterListener(7, &twice);
    EXPECT_EQ(entries(dispatcher), (Entries{{7, nullptr}, {7, nullptr}}));

    MessageDispatcher idle;
    idle.registerListener(7, &twice);
    idle.registerListener(7, &twice);
    // With no delivery running one call erases one entry, not both duplicates.
    idle.unregisterListener(7, &twice);
    EXPECT_EQ(entries(idle), (Entries{{7, &twice}}));
}

} // namespace
