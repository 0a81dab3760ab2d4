// Type identities of the module's messages and the class shape listeners rely on.
#include "contracts/messages/MarkupCreatedMessage.h"
#include "contracts/messages/MarkupDeletedMessage.h"
#include "contracts/messages/MarkupModifiedMessage.h"
#include "contracts/messages/ObjectsPickedMessage.h"
#include "contracts/messages/OxMessage.h"
#include "messages/TypeIdentity.h"

#include "contracts/kvx/KVXHashKernel.h"
#include "contracts/kvx/KVXString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <type_traits>
#include <vector>

using KVXApplicationFramework::KVXAppMessage;
using KVXCore::KVXOwnable;
using tessel::MarkupCreatedMessage;
using tessel::MarkupDeletedMessage;
using tessel::MarkupModifiedMessage;
using tessel::ObjectsPickedMessage;
using tessel::OxMessage;
using tessel::TypeIdentity;

// These checks run at compile time, so a changed class hierarchy stops the build of the tests. An
// abstract base means that only the concrete messages can be created.
static_assert(std::is_abstract_v<OxMessage>);
static_assert(std::is_base_of_v<KVXAppMessage, OxMessage> && std::is_base_of_v<KVXOwnable, OxMessage>);
static_assert(std::is_base_of_v<OxMessage, MarkupCreatedMessage>);
static_assert(std::is_base_of_v<OxMessage, MarkupModifiedMessage>);
static_assert(std::is_base_of_v<OxMessage, MarkupDeletedMessage>);
static_assert(std::is_base_of_v<KVXAppMessage, ObjectsPickedMessage>);
// The picked message is an application message without the ownership part. A listener that casts
// it to OxMessage gets null and has to handle it by its own class.
static_assert(!std::is_base_of_v<OxMessage, ObjectsPickedMessage>);
static_assert(!std::is_base_of_v<KVXOwnable, ObjectsPickedMessage>);

namespace {

// Hashes with the toolkit's kernel directly, without TypeIdentity, so the expected values are
// confirmed by a second route.
unsigned long long fnv1a(const char* text)
{
    return KVXCore::tKVXFNV1A64HashKernel<const char>()(text);
}

struct TypeRow {
    const char* name;
    unsigned long long expected;
    // Each call builds a new message and asks it for its type, so calling twice compares two
    // objects of one class.
    std::function<unsigned long long()> typeOfANewMessage;
};

template <class Message>
unsigned long long markupMessageType()
{
    const Message message(nullptr, KVXCore::KVXString(L"source"));
    return message.messageType();
}

// Needs its own function because this constructor takes a set, not an adapter and a text.
unsigned long long objectsPickedType()
{
    const ObjectsPickedMessage message({});
    return message.messageType();
}

const std::vector<TypeRow>& typeRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const std::vector<TypeRow> rows{
        {"MarkupCreatedMessage", 0x3d391bd13201e33aull, markupMessageType<MarkupCreatedMessage>},
        {"MarkupModifiedMessage", 0xb906e3c959f158e1ull, markupMessageType<MarkupModifiedMessage>},
        {"MarkupDeletedMessage", 0xa9bf60b615236fd9ull, markupMessageType<MarkupDeletedMessage>},
        {"ObjectsPickedMessage", 0x415cf9d7fa52c8beull, objectsPickedType},
    };
    return rows;
}

TEST(MessageType, EachClassGivesTheHashOfItsName)
{
    for (const auto& row : typeRows()) {
        SCOPED_TRACE(row.name);
        // Ties the written number to the class name first. If a class is renamed, this tells a
        // stale table from a wrong message type.
        EXPECT_EQ(fnv1a(row.name), row.expected);
        EXPECT_EQ(row.typeOfANewMessage(), row.expected);
        EXPECT_EQ(row.typeOfANewMessage(), row.expected) << "a second message of the class";
    }
}

TEST(MessageType, TheFourTypesAreDistinctAndNonZero)
{
    std::set<unsigned long long> types;
    for (const auto& row : typeRows()) {
        const unsigned long long type = row.typeOfANewMessage();
        EXPECT_NE(type, 0u) << row.name;
        types.insert(type);
    }
    // The set drops duplicates, so two classes with the same type would leave three elements
    // instead of four.
    EXPECT_EQ(types.size(), typeRows().size());
}

TEST(MessageType, AnIdentityHashesItsTextOnceAndKeepsTheValue)
{
    // Published FNV-1a 64 test vectors.
    const struct {
        const char* text;
        unsigned long long hash;
    } rows[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Room for the longest text, six characters and the terminator. The buffer is declared
        // before the identity and so outlives it.
        char text[16];
        std::strcpy(text, row.text);
        const TypeIdentity identity(text);
        // The first call must hash the text as it stands now, before the buffer is changed.
        EXPECT_EQ(identity.value(), row.hash);
        // A changed text shows whether a later call hashes again.
        text[0] = '#';
        // The new terminator keeps the buffer a valid string. In the row with the empty text, the
        // '#' has just overwritten the only terminator known to be there.
        text[1] = '\0';
        EXPECT_EQ(identity.value(), row.hash);
    }
}

TEST(MessageType, ThreadsRacingOnTheFirstUseSeeTheWholeValue)
{
    // The identity is new and value() has not been called, so the first use falls to the threads.
    const TypeIdentity identity("MarkupModifiedMessage");
    // All eight slots exist before the first thread starts. The vector does not grow afterwards,
    // so the references stay valid, and each thread writes only its own slot and needs no lock.
    std::vector<unsigned long long> seen(8);
    std::vector<std::thread> threads;
    for (auto& value : seen) {
        threads.emplace_back([&identity, &value] { value = identity.value(); });
    }
    for (auto& thread : threads) {
        // Joining comes before reading: it makes the write of each thread visible here.
        thread.join();
    }
    for (const unsigned long long value : seen) {
        // A slot starts at zero, so a thread that saw an unfinished value, or wrote none, fails
        // this check.
        EXPECT_EQ(value, 0xb906e3c959f158e1ull);
    }
}

} // namespace
