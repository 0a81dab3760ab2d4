// What each message carries and owns, and how it goes away.
#include "contracts/messages/MarkupCreatedMessage.h"
#include "contracts/messages/MarkupDeletedMessage.h"
#include "contracts/messages/MarkupModifiedMessage.h"
#include "contracts/messages/ObjectsPickedMessage.h"

#include "contracts/host/Observable.h"
#include "contracts/kvx/KVXOwner.h"
#include "contracts/kvx/KVXString.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using KVXApplicationFramework::KVXAppMessage;
using ObjectFramework::Observable;
using tessel::MarkupCreatedMessage;
using tessel::MarkupDeletedMessage;
using tessel::MarkupModifiedMessage;
using tessel::ObjectsPickedMessage;

namespace {

std::wstring text(const KVXCore::KVXString& string)
{
    // A null pointer is read as empty text, since std::wstring cannot be built from null.
    const wchar_t* characters = string;
    return characters ? characters : L"";
}

// Counts the deletions it is told of.
class DeletionWatcher final : public KVXCore::KVXOwner {
public:
    int deletions = 0;

protected:
    // Only counts. The object passed in is being destroyed, so nothing is read from it.
    void notifyOwnableDeletion(KVXCore::KVXOwnable&) override { ++deletions; }
};

// The three markup messages share one constructor form, an adapter pointer and a text, so one set
// of rows serves them all.
template <class Message>
void expectMarkupMessageCarriesItsFields(const char* name)
{
    SCOPED_TRACE(name);
    Observable observable;
    const struct {
        const char* name;
        Observable* observable;
        const wchar_t* source;
    } rows[] = {
        {"adapter and text", &observable, L"Sheet A-101 / reviewer"},
        {"null adapter", nullptr, L"Sheet A-101 / reviewer"},
        {"empty text", &observable, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The optional lets the test end the source string while the message lives on.
        std::optional<KVXCore::KVXString> source(std::in_place, row.source);
        // Kept for its address only. After the reset below it points to characters that may be
        // gone and must not be read.
        const wchar_t* const sourceCharacters = *source;
        const Message message(row.observable, *source);
        source.reset();

        EXPECT_EQ(message.observable(), row.observable);
        EXPECT_EQ(text(message.sourceText()), row.source) << "the message keeps its own copy of the text";
        // For non-empty text the message's characters must also lie at another address than the
        // source's did. For the empty text only the content is compared.
        if (row.source[0] != L'\0') {
            EXPECT_NE(static_cast<const wchar_t*>(message.sourceText()), sourceCharacters);
        }
    }
}

TEST(MessageContent, MarkupMessagesCarryTheAdapterAndACopyOfTheText)
{
    expectMarkupMessageCarriesItsFields<MarkupCreatedMessage>("MarkupCreatedMessage");
    expectMarkupMessageCarriesItsFields<MarkupModifiedMessage>("MarkupModifiedMessage");
    expectMarkupMessageCarriesItsFields<MarkupDeletedMessage>("MarkupDeletedMessage");
}

TEST(MessageContent, TheCreatedMessageIsMarkedCreated)
{
    // Neither an adapter nor a text is needed for the flag to be set.
    const MarkupCreatedMessage message(nullptr, KVXCore::KVXString());
    EXPECT_TRUE(message.createdFlag());
}

TEST(MessageContent, ThePickedMessageCopiesTheSetAndClearsItsPickFields)
{
    Observable first, second;
    const struct {
        const char* name;
        ObjectsPickedMessage::PickedObjects picked;
    } rows[] = {
        {"one adapter", {&first}},
        {"one null pointer", {nullptr}},
        {"two adapters", {&first, &second}},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto given = std::make_optional(row.picked);
        const ObjectsPickedMessage message(*given);
        // Changing the given set must not reach the message: with first alone, the given set grows
        // to two and the message still holds one. In the row with both adapters the insertion
        // changes nothing, and only the reset puts the copy to the test.
        given->insert(&second);
        given.reset();

        // The row's own set was never touched, as the test worked on a copy of it, so it can serve
        // as the expected value.
        EXPECT_EQ(message.pickedObjects(), row.picked);
        EXPECT_EQ(message.pickCode(), 0);
        EXPECT_FALSE(message.pickFlag1());
        EXPECT_FALSE(message.pickFlag2());
        EXPECT_FALSE(message.pickFlag3());
    }
}

TEST(MessageContent, TheApplicationMessagePartStartsTheObject)
{
    const MarkupModifiedMessage markup(nullptr, KVXCore::KVXString());
    const ObjectsPickedMessage picked({});
    // The addresses are compared as void pointers. Comparing the typed pointers would convert the
    // derived one to the base first, and they would be equal whatever the layout.
    EXPECT_EQ(static_cast<const void*>(static_cast<const KVXAppMessage*>(&markup)), static_cast<const void*>(&markup));
    EXPECT_EQ(static_cast<const void*>(static_cast<const KVXAppMessage*>(&picked)), static_cast<const void*>(&picked));
}

TEST(MessageContent, DeletingThroughTheApplicationMessageEndsTheWholeMessage)
{
    const int liveBefore = KVXAppMessage::liveMessages();
    DeletionWatcher watcher;
    // The concrete pointer is needed to call observe. Ownership passes to the first unique_ptr of
    // the array below.
    auto* created = new MarkupCreatedMessage(nullptr, KVXCore::KVXString(L"source"));
    // The watcher is declared before the messages and so outlives them, which it must, as it is
    // told of the deletion.
    created->observe(watcher);
    std::unique_ptr<KVXAppMessage> messages[] = {
        std::unique_ptr<KVXAppMessage>(created),
        std::make_unique<MarkupDeletedMessage>(nullptr, KVXCore::KVXString(L"source")),
        std::make_unique<ObjectsPickedMessage>(ObjectsPickedMessage::PickedObjects{nullptr}),
    };
    EXPECT_EQ(KVXAppMessage::liveMessages(), liveBefore + 3);

    for (auto& message : messages) {
        // The delete goes through a pointer to the base class, so the whole message ends only if
        // that class has a virtual destructor.
        message.reset();
    }
    EXPECT_EQ(KVXAppMessage::liveMessages(), liveBefore);
    // Just the created message was observed, so three deletions give one notice.
    EXPECT_EQ(watcher.deletions, 1) << "the ownership part is destroyed with the message";
}

} // namespace
