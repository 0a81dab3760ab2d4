// The factory's posts: the message each builds from a markup's instance, the
// answers when the helper lacks what a post needs, and listeners that throw.
#include "contracts/messages/MarkupCreatedMessage.h"
#include "contracts/messages/MarkupDeletedMessage.h"
#include "contracts/messages/MarkupModifiedMessage.h"
#include "messages/MarkupPosting.h"
#include "contracts/messages/ObjectsPickedMessage.h"

#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXString.h"
#include "samplehost/RecordingListener.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <iterator>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using KVXApplicationFramework::KVXAppMessage;
using ObjectFramework::Observable;
using samplehost::ObservableKind;
using samplehost::RecordingListener;
using samplehost::SampleDocument;
using samplehost::SampleTypedInstanceHelper;

namespace {

// The fixture registers its listeners under these numbers, and each message must report the same
// one. If a message class changed its number, the dispatcher would find no listener for it and the
// delivery checks would fail.
constexpr unsigned long long kCreatedType = 0x3d391bd13201e33aull;
constexpr unsigned long long kModifiedType = 0xb906e3c959f158e1ull;
constexpr unsigned long long kDeletedType = 0xa9bf60b615236fd9ull;
constexpr unsigned long long kPickedType = 0x415cf9d7fa52c8beull;
constexpr wchar_t kSourceText[] = L"Sheet A-101 (review)";

using Post = HRESULT (*)(TypedInstanceHelper*, TypedInstance*);

// One function pointer type fits all four posts because they share a signature, so a test can run
// the same checks over each of them.
struct PostRow {
    const char* name;
    Post post;
    unsigned long long type;
};

// The position of a row matters: SetUp gives listeners[i] to the type of row i, and the listener
// array takes its size from this table. A new row gets its listener without further change, but a
// new message class also needs a branch in seenOf.
const PostRow kPosts[] = {
    {"postMarkupCreated", tessel::postMarkupCreated, kCreatedType},
    {"postMarkupModified", tessel::postMarkupModified, kModifiedType},
    {"postMarkupDeleted", tessel::postMarkupDeleted, kDeletedType},
    {"postObjectsPicked", tessel::postObjectsPicked, kPickedType},
};

// A null result of the conversion reads as empty text, since a std::wstring must not be built from
// a null pointer.
std::wstring text(const KVXCore::KVXString& string)
{
    const wchar_t* characters = string;
    return characters ? characters : L"";
}

// What a listener saw of a message during its delivery.
struct Seen {
    unsigned long long type = 0;
    int liveMessages = 0;
    Observable* observable = nullptr;
    std::wstring sourceText;
    bool createdFlag = false;
    std::set<Observable*> picked;
    // The starting values of the pick code and the flags are the opposite of what the tests expect
    // (0 and false), so a message that was not recognised as a picked one cannot pass by default.
    int pickCode = -1;
    bool pickFlags = true;
};

// Copies everything out while the message is being delivered, because the post ends the message
// before it returns. A test that kept a pointer to the message would read a dead object. A message
// of none of the four classes leaves the fields after liveMessages at their defaults.
Seen seenOf(KVXAppMessage& message)
{
    Seen seen;
    seen.type = message.messageType();
    seen.liveMessages = KVXAppMessage::liveMessages();
    if (auto* created = dynamic_cast<tessel::MarkupCreatedMessage*>(&message)) {
        seen.observable = created->observable();
        seen.sourceText = text(created->sourceText());
        seen.createdFlag = created->createdFlag();
    } else if (auto* modified = dynamic_cast<tessel::MarkupModifiedMessage*>(&message)) {
        seen.observable = modified->observable();
        seen.sourceText = text(modified->sourceText());
    } else if (auto* deleted = dynamic_cast<tessel::MarkupDeletedMessage*>(&message)) {
        seen.observable = deleted->observable();
        seen.sourceText = text(deleted->sourceText());
    } else if (auto* picked = dynamic_cast<tessel::ObjectsPickedMessage*>(&message)) {
        seen.picked = picked->pickedObjects();
        seen.pickCode = picked->pickCode();
        // Folds three flags into one: the result is false only when all three are false, which is
        // what the test asks for.
        seen.pickFlags = picked->pickFlag1() || picked->pickFlag2() || picked->pickFlag3();
    }
    return seen;
}

// A helper with the sample viewer's dispatcher and source, one listener per
// message type, and a markup instance of the chosen adapter kind.
class Posting : public testing::Test {
protected:
    void SetUp() override
    {
        helper.source().setText(kSourceText);
        for (std::size_t index = 0; index < std::size(kPosts); ++index) {
            helper.dispatcher().registerListener(kPosts[index].type, &listeners[index]);
            // Every listener appends to the same list, so its size after a post counts deliveries
            // of all four types, including one that went out under the wrong type.
            listeners[index].setAction([this](KVXAppMessage& message) { seen.push_back(seenOf(message)); });
        }
    }

    // The number is taken from the document's size before the new instance is added, so the first
    // instance of an empty document gets the id __Markup_Instance_Id__1.
    TypedInstance* instanceOf(ObservableKind kind)
    {
        return &document.add(kind, L"__Markup_Instance_Id__" + std::to_wstring(document.size() + 1));
    }

    // Counts what reached the fixture's own four listeners; listeners that a test registers itself
    // are not included.
    std::size_t delivered() const
    {
        std::size_t count = 0;
        for (const RecordingListener& listener : listeners) {
            count += listener.count();
        }
        return count;
    }

    SampleDocument document;
    SampleTypedInstanceHelper helper;
    // The dispatcher holds the addresses of these elements, so the container must not move them; a
    // fixed array keeps them in place.
    std::array<RecordingListener, std::size(kPosts)> listeners;
    std::vector<Seen> seen;
};

TEST_F(Posting, EachPostDeliversOneMessageOfItsTypeAndEndsIt)
{
    TypedInstance* instance = instanceOf(ObservableKind::LegacyInstance);
    // The live count is compared with this baseline and not with zero, so the test does not depend
    // on messages that may exist elsewhere in the process.
    const int liveBefore = KVXAppMessage::liveMessages();
    for (const PostRow& row : kPosts) {
        SCOPED_TRACE(row.name);
        seen.clear();
        EXPECT_EQ(row.post(&helper, instance), S_OK);
        // Asserted rather than expected, because the lines below index the first element.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, row.type);
        // Exactly one message more is alive during the delivery, and none more after the post:
        // with a baseline of 0 the listener sees 1 and the next check sees 0.
        EXPECT_EQ(seen[0].liveMessages, liveBefore + 1);
        EXPECT_EQ(KVXAppMessage::liveMessages(), liveBefore) << "the message ends with its post";
    }
    EXPECT_EQ(helper.dispatcher().dispatchDepth, 0);
}

// An instance without an adapter is not an error here: its markup messages still go out, with the
// null pointer that the instance itself answers.
TEST_F(Posting, MarkupMessagesCarryTheAdapterAndTheSourcesText)
{
    const struct {
        const char* name;
        ObservableKind kind;
    } kinds[] = {
        {"legacy instance", ObservableKind::LegacyInstance},
        {"content element", ObservableKind::ContentElement},
        {"no adapter", ObservableKind::None},
    };
    for (const auto& kind : kinds) {
        TypedInstance* instance = instanceOf(kind.kind);
        for (const PostRow& row : kPosts) {
            // The picked message has neither a single observable nor a source text, so seenOf
            // would leave both empty; the next test covers it.
            if (row.type == kPickedType) {
                continue;
            }
            SCOPED_TRACE(std::string(kind.name) + ", " + row.name);
            seen.clear();
            ASSERT_EQ(row.post(&helper, instance), S_OK);
            ASSERT_EQ(seen.size(), 1u);
            EXPECT_EQ(seen[0].observable, instance->observable());
            EXPECT_EQ(seen[0].sourceText, kSourceText);
            // Only the created message carries this flag. For the modified and deleted ones seenOf
            // leaves the default, false.
            EXPECT_EQ(seen[0].createdFlag, row.type == kCreatedType);
        }
    }
}

TEST_F(Posting, ThePickedMessageHoldsTheOneAdapterOfTheInstance)
{
    const struct {
        const char* name;
        ObservableKind kind;
    } kinds[] = {
        {"legacy stored instance", ObservableKind::LegacyStoredInstance},
        {"no adapter: one null pointer", ObservableKind::None},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TypedInstance* instance = instanceOf(kind.kind);
        seen.clear();
        ASSERT_EQ(tessel::postObjectsPicked(&helper, instance), S_OK);
        ASSERT_EQ(seen.size(), 1u);
        // For the kind without adapter the expected set is not empty: it has one element, a null
        // pointer.
        EXPECT_EQ(seen[0].picked, (std::set<Observable*>{instance->observable()}));
        EXPECT_EQ(seen[0].pickCode, 0);
        EXPECT_FALSE(seen[0].pickFlags);
    }
}

TEST_F(Posting, APostWithoutListenersStillSucceeds)
{
    MessageDispatcher& dispatcher = helper.dispatcher();
    // Tries each of the four listeners against each of the four types, 16 calls of which 4 name a
    // registered pair; the others must do no harm. The assertion after the loop confirms that
    // nothing is left.
    for (RecordingListener& listener : listeners) {
        for (const PostRow& row : kPosts) {
            dispatcher.unregisterListener(row.type, &listener);
        }
    }
    ASSERT_TRUE(dispatcher.listeners.empty());
    TypedInstance* instance = instanceOf(ObservableKind::ContentInstance);
    for (const PostRow& row : kPosts) {
        EXPECT_EQ(row.post(&helper, instance), S_OK) << row.name;
    }
}

TEST_F(Posting, WhatAPostLacksAnswersEFailAndDeliversNothing)
{
    TypedInstance* instance = instanceOf(ObservableKind::LegacyInstance);
    // clang-format off
    const struct {
        const char* name;
        bool withHelper;
        bool answersSource;
        bool answersDispatcher;
        bool withInstance;
    } rows[] = {
        {"no helper", false, true, true, true},
        {"no message source", true, false, true, true},
        {"no dispatcher", true, true, false, true},
        {"neither source nor dispatcher", true, false, false, true},
        {"no instance", true, true, true, false},
    };
    // clang-format on
    for (const auto& row : rows) {
        // Both switches are set for every row, so that what one row turned off is back on for the
        // next, as the source is in the "no dispatcher" row.
        helper.setAnswersSource(row.answersSource);
        helper.setAnswersDispatcher(row.answersDispatcher);
        for (const PostRow& post : kPosts) {
            SCOPED_TRACE(std::string(row.name) + ", " + post.name);
            // The picked post must fail without a message source as well, although seenOf reads no
            // source text from its message.
            EXPECT_EQ(post.post(row.withHelper ? &helper : nullptr, row.withInstance ? instance : nullptr), E_FAIL);
        }
    }
    // Checked once for all 20 posts, five rows by four; the counts start at zero because each test
    // gets a fixture of its own.
    EXPECT_EQ(delivered(), 0u);
}

TEST_F(Posting, WhatAListenerThrowsStaysInThePost)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        HRESULT expected;
    } rows[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"standard exception", [] { throw std::runtime_error("listener failed"); }, E_FAIL},
        {"toolkit exception",
         [] {
             throw KVXCore::KVXUnexpectedException(L"listener failed", "Listener::handleMessage", L"Listener.cpp", 1);
         },
         E_FAIL},
        {"anything else", [] { throw 42; }, E_FAIL},
    };
    TypedInstance* instance = instanceOf(ObservableKind::LegacyInstance);
    MessageDispatcher& dispatcher = helper.dispatcher();
    for (const auto& row : rows) {
        for (const PostRow& post : kPosts) {
            SCOPED_TRACE(std::string(row.name) + ", " + post.name);
            // Both listeners live for one pass of the loop, and the dispatcher knows them by
            // address, so both must be unregistered before the pass ends.
            RecordingListener thrower, bystander;
            dispatcher.registerListener(post.type, &thrower);
            // Registered after the thrower, so that the thrower's action runs before the
            // bystander's turn comes.
            dispatcher.registerListener(post.type, &bystander);
            thrower.setAction([&](KVXAppMessage&) {
                // Must precede the throw: it removes a listener in the middle of a delivery, when
                // the dispatcher can only mark the entry, and it is also the only place where the
                // bystander is unregistered.
                dispatcher.unregisterListener(post.type, &bystander);
                row.fail();
            });

            EXPECT_EQ(post.post(&helper, instance), row.expected);
            // The depth must fall back to zero although the delivery was left by an exception;
            // otherwise the dispatcher would still count itself as inside a delivery.
            EXPECT_EQ(dispatcher.dispatchDepth, 0);

            // A later delivery still removes the entry the failed one left dead.
            thrower.setAction({});
            EXPECT_EQ(post.post(&helper, instance), S_OK);
            EXPECT_EQ(bystander.count(), 0u);
            EXPECT_FALSE(dispatcher.compactionPending);
            const auto [first, last] = dispatcher.listeners.equal_range(post.type);
            // Three entries here would mean that the bystander's dead one is still in the list.
            EXPECT_EQ(std::distance(first, last), 2) << "the type's own listener and the thrower";
            // Without this the dispatcher would keep the address of a destroyed listener, and the
            // next row would find one entry too many.
            dispatcher.unregisterListener(post.type, &thrower);
        }
    }
}

} // namespace
