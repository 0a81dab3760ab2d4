// Messages that take part in the ownership protocol, as the module's messages
// do: the owner and observers are told, and deleting through the message base
// releases the whole object.
#include "contracts/kvx/KVXAppMessage.h"
#include "contracts/kvx/KVXOwnable.h"
#include "contracts/kvx/KVXOwner.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using KVXApplicationFramework::KVXAppMessage;
using KVXCore::KVXOwnable;
using KVXCore::KVXOwner;

std::vector<std::string> events;

class RecordingOwner : public KVXOwner {
public:
    explicit RecordingOwner(std::string name) : name_(std::move(name)) {}

protected:
    void notifyOwnerChanged(KVXOwnable&) override { events.push_back(name_ + " owner changed"); }
    void notifyOwnableDeletion(KVXOwnable&) override { events.push_back(name_ + " ownable deleted"); }

private:
    std::string name_;
};

class OwnedMessage : public KVXAppMessage, public KVXOwnable {
public:
    unsigned long long messageType() const override { return 7; }
};

class Ownership : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
};

TEST_F(Ownership, OwnerIsToldOfChangesAndDeletion)
{
    RecordingOwner first("first");
    RecordingOwner second("second");
    auto* message = new OwnedMessage;
    KVXCore::IKVXOwnable& ownable = *message;

    EXPECT_EQ(nullptr, ownable.owner());
    ownable.own(first);
    ownable.own(first);
    ownable.own(second);
    EXPECT_EQ(&second, ownable.owner());
    EXPECT_FALSE(ownable.disown(first, true)) << "first is no longer the owner";
    EXPECT_TRUE(ownable.disown(second, false));
    EXPECT_EQ(nullptr, ownable.owner());
    ownable.own(first);

    delete static_cast<KVXAppMessage*>(message);
    EXPECT_EQ((std::vector<std::string>{"first owner changed", "first owner changed", "second owner changed",
                                        "first owner changed", "first ownable deleted"}),
              events);
}

TEST_F(Ownership, ObserversAreToldOnceOfDeletion)
{
    RecordingOwner watcher("watcher");
    RecordingOwner gone("gone");
    {
        OwnedMessage message;
        message.observe(watcher);
        message.observe(watcher);
        message.observe(gone);
        EXPECT_TRUE(message.unobserve(gone));
        EXPECT_FALSE(message.unobserve(gone));
    }
    EXPECT_EQ((std::vector<std::string>{"watcher ownable deleted"}), events);
}

TEST_F(Ownership, FrameworkCountsLiveMessages)
{
    const int before = KVXAppMessage::liveMessages();
    KVXAppMessage* message = new OwnedMessage;
    {
        OwnedMessage automatic;
        EXPECT_EQ(before + 2, KVXAppMessage::liveMessages());
    }
    EXPECT_EQ(7u, message->messageType());
    delete message;
    EXPECT_EQ(before, KVXAppMessage::liveMessages());
}

} // namespace
