// Listeners and mapped objects that pull the floor away while the module calls
// out to them: a listener that deletes, un-creates or unmaps the markup being
// announced, and hosts that drop their last reference to the object whose call
// is running. The memory freed under a call is refilled with garbage at once,
// so that a later read of it shows.
#include "ReliabilityHost.h"

#include "FakeMarkups.h"
#include "TesselLibrary.h"

#include "contracts/kvx/KVXAppMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;

// Blocks of every small size, filled with garbage, so that freed objects are overwritten.
class Refill {
public:
    Refill() = default;
    Refill(const Refill&) = delete;
    Refill& operator=(const Refill&) = delete;
    ~Refill()
    {
        for (void* block : blocks_) {
            std::free(block);
        }
    }

    void now()
    {
        for (std::size_t size = 8; size <= 512; size += 8) {
            for (int copy = 0; copy < 8; ++copy) {
                void* block = std::malloc(size);
                if (block) {
                    std::memset(block, 0xFE, size);
                    blocks_.push_back(block);
                }
            }
        }
    }

private:
    std::vector<void*> blocks_;
};

// A listener after the acting one: it counts the messages it is handed while the markup's
// instance is still in the document, and those handed once the instance is gone (whose
// observable points into freed memory).
class ReadingListener final : public MessageListener {
public:
    ReadingListener(const samplehost::SampleDocument& document, std::wstring instanceId)
        : document_(document), instanceId_(std::move(instanceId))
    {
    }

    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage*) override
    {
        ++(document_.find(instanceId_) ? liveMessages : deadMessages);
        return nullptr;
    }

    int liveMessages = 0;
    int deadMessages = 0;

private:
    const samplehost::SampleDocument& document_;
    std::wstring instanceId_;
};

// A listener that runs its action once, at the first message of its type.
class ActingListener final : public MessageListener {
public:
    explicit ActingListener(unsigned long long type) : type_(type) {}

    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage* message) override
    {
        if (message->messageType() == type_ && action) {
            std::function<void()> once = std::move(action);
            action = nullptr;
            once();
            ++acted;
        }
        return nullptr;
    }

    std::function<void()> action;
    int acted = 0;

private:
    unsigned long long type_;
};

enum class Act { Delete, UndoCreation, Unmap };

struct Trigger {
    const char* name;
    unsigned long long type;
    std::function<HRESULT(IMetaData3*)> call;
};

const Trigger kTriggers[] = {
    {"creationEvent", kCreatedType, [](IMetaData3* m) { return m->_FireCreationEvent(); }},
    {"modificationEvent", kModifiedType, [](IMetaData3* m) { return m->_FireModificationEvent(); }},
    {"label", kModifiedType, [](IMetaData3* m) { return m->put_Label(ScopedBstr(L"Wider door").get()); }},
    {"status", kModifiedType, [](IMetaData3* m) { return m->put_Status(ScopedBstr(L"Question").get()); }},
    {"notes", kModifiedType, [](IMetaData3* m) { return m->put_notes(ScopedBstr(L"[ada]\r\nwhy?").get()); }},
    {"modified", kModifiedType,
     [](IMetaData3* m) { return m->put_modified(ScopedBstr(L"12/24/2026  4:56:17 AM").get()); }},
    {"touch", kModifiedType, [](IMetaData3* m) { return m->UpdateModified(); }},
    {"author", kModifiedType, [](IMetaData3* m) { return m->put_author(ScopedBstr(L"ada").get()); }},
    {"created", kModifiedType,
     [](IMetaData3* m) { return m->put_created(ScopedBstr(L"12/24/2026  4:56:17 AM").get()); }},
    {"view", kModifiedType, [](IMetaData3* m) { return m->put_view(ScopedBstr(L"Plan B").get()); }},
    {"name", kModifiedType, [](IMetaData3* m) { return m->put_Name(ScopedBstr(L"D-2").get()); }},
    {"version", kModifiedType, [](IMetaData3* m) { return m->put_version(ScopedBstr(L"2.1").get()); }},
    {"markupType", kModifiedType, [](IMetaData3* m) { return m->put_markupType(ScopedBstr(L"Arrow").get()); }},
    {"deletionEvent", kDeletedType, [](IMetaData3* m) { return m->_FireDeletionEvent(); }},
    {"selectionEvent", kPickedType, [](IMetaData3* m) { return m->_FireSelectionEvent(); }},
};

struct Case {
    Act act;
    const Trigger* trigger;
};

std::string nameOf(const Case& param)
{
    const char* act = param.act == Act::Delete ? "deleting" : param.act == Act::UndoCreation ? "undoing" : "unmapping";
    return std::string(act) + "_" + param.trigger->name;
}

void PrintTo(const Case& param, std::ostream* out)
{
    *out << nameOf(param);
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return nameOf(info.param);
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (Act act : {Act::Delete, Act::UndoCreation, Act::Unmap}) {
        for (const Trigger& trigger : kTriggers) {
            cases.push_back({act, &trigger});
        }
    }
    return cases;
}

// A listener acts on the markup whose message it is handed; a reading listener comes after it.
// The deletion and the undo take the instance away: the message goes to no later listener. The
// unmapping takes the host's and the map's references away: the object that posts lives on to
// the end of its call, and the later listener still gets a sound instance.
class ListenerPullsTheMarkup : public testing::TestWithParam<Case> {};

TEST_P(ListenerPullsTheMarkup, NoLaterListenerReadsFreedMemory)
{
    const Case& param = GetParam();
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    ASSERT_EQ(S_OK, markup.result);
    ActingListener acting(param.trigger->type);
    ReadingListener reading(host.document, markup.instanceId);
    host.helper->dispatcher().registerListener(param.trigger->type, &acting);
    host.helper->dispatcher().registerListener(param.trigger->type, &reading);

    Refill refill;
    VARIANT deletion;
    VariantInit(&deletion);
    HRESULT acted = E_UNEXPECTED;
    const int helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount();
    int helpersDuringCall = helpersBefore;
    acting.action = [&] {
        switch (param.act) {
        case Act::Delete:
            acted = host.factory->DeleteMetaData(markup.metaData.Get(), &deletion);
            break;
        case Act::UndoCreation:
            acted = host.factory->UndoCreateMetaData(markup.creationDelta);
            break;
        case Act::Unmap:
            // The host lets go of everything: the posting object is the last thing that holds the
            // factory, whose helper goes with it, so the helper shows whether the object lives on.
            acted = host.map->unmap(markup.id);
            markup.metaData.Reset();
            markup.drawing.Reset();
            host.map.Reset();
            host.factory.Reset();
            helpersDuringCall = samplehost::SampleTypedInstanceHelper::liveCount();
            break;
        }
        refill.now();
    };

    // The call runs on an object that the test holds no reference of its own to.
    IMetaData3* poster = nullptr;
    {
        ComPtr<IMetaData3> third;
        ASSERT_EQ(S_OK, markup.metaData.As(&third));
        poster = third.Get();
    }
    const HRESULT answer = param.trigger->call(poster);

    EXPECT_EQ(1, acting.acted);
    EXPECT_EQ(S_OK, acted);
    EXPECT_EQ(0, reading.deadMessages) << "a later listener was handed a deleted instance";
    if (param.act == Act::Unmap) {
        EXPECT_GE(reading.liveMessages, 1) << "the markup is still there and is announced on";
        EXPECT_EQ(S_OK, answer);
        EXPECT_EQ(helpersBefore, helpersDuringCall) << "the object lives to the end of its call";
        EXPECT_EQ(helpersBefore - 1, samplehost::SampleTypedInstanceHelper::liveCount()) << "and goes then";
    } else {
        EXPECT_EQ(nullptr, host.document.find(markup.instanceId));
        // A write after the announcement finds no instance any more: the puts that write again
        // (the status with its history, the notes with theirs, a touch after its write) fail.
        EXPECT_TRUE(answer == S_OK || answer == E_FAIL) << hexResult(answer);
        ScopedBstr label;
        EXPECT_EQ(E_FAIL, markup.metaData->get_Label(label.receive())) << "the object has no instance";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, ListenerPullsTheMarkup, testing::ValuesIn(allCases()), caseName);

// The creation's own announcement: a listener deletes or un-creates the new markup.
TEST(CreationAnnouncement, ListenerTakesTheNewMarkupAway)
{
    for (Act act : {Act::Delete, Act::UndoCreation}) {
        SCOPED_TRACE(act == Act::Delete ? "deleting" : "undoing");
        ReliabilityHost host;
        ReliabilityHost::Markup markup = host.newIds();
        ActingListener acting(kCreatedType);
        ReadingListener reading(host.document, markup.instanceId);
        host.helper->dispatcher().registerListener(kCreatedType, &acting);
        host.helper->dispatcher().registerListener(kCreatedType, &reading);
        Refill refill;
        VARIANT deletion;
        VariantInit(&deletion);
        HRESULT acted = E_UNEXPECTED;
        acting.action = [&] {
            acted = act == Act::Delete ? host.factory->DeleteMetaData(markup.metaData.Get(), &deletion)
                                       : host.factory->UndoCreateMetaData(markup.creationDelta);
            refill.now();
        };
        EXPECT_EQ(S_OK, host.createMetaData(markup, ReliabilityHost::CreationTexts(markup, L"Door")));
        EXPECT_EQ(S_OK, acted);
        EXPECT_EQ(0, reading.deadMessages);
        EXPECT_EQ(0, reading.liveMessages);
        EXPECT_EQ(nullptr, host.document.find(markup.instanceId));
    }
}

// The host drops its last reference to the object whose call is calling out. The object lives to
// the end of the call, which answers as it would have, and goes then.
TEST(LastReferenceDropped, FactoryAndNewObjectDuringCreation)
{
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.newIds();
    ActingListener acting(kCreatedType);
    host.helper->dispatcher().registerListener(kCreatedType, &acting);
    Refill refill;
    IMetaDataFactory4* factory = host.factory.Get();
    const int helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount();
    int helpersDuringCall = helpersBefore;
    acting.action = [&] {
        host.factory.Reset();
        markup.metaData.Reset();
        host.map.Reset();
        helpersDuringCall = samplehost::SampleTypedInstanceHelper::liveCount();
        refill.now();
    };
    const ReliabilityHost::CreationTexts texts(markup, L"Door");
    const HRESULT answer =
        factory->CreateMetaData(texts.instanceId.get(), texts.author.get(), texts.label.get(), texts.history.get(),
                                texts.name.get(), texts.view.get(), texts.markupType.get(), texts.displayType.get(),
                                nullptr, VARIANT_TRUE, &markup.creationDelta, &markup.metaData);
    EXPECT_EQ(S_OK, answer);
    EXPECT_EQ(1, acting.acted);
    EXPECT_FALSE(markup.metaData);
    EXPECT_EQ(helpersBefore, helpersDuringCall) << "the factory, and its helper, live to the end of the call";
    EXPECT_EQ(helpersBefore - 1, samplehost::SampleTypedInstanceHelper::liveCount()) << "and go then";
}

// A mapped object that tells when the map let go of it.
struct Sentinel {
    ComPtr<FakeMetaData> object = FakeMetaData::make();
    bool released = false;
};

void mapSentinel(IIdMap3* map, Sentinel& sentinel)
{
    sentinel.object->setInstanceId(TESSEL_INSTANCE_ID_PREFIX L"78");
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(78, FakeDrawObject::make().Get()));
    ASSERT_EQ(S_OK, map->addMetaDataMapping(78, sentinel.object.Get()));
    sentinel.object->onLastRelease = [&sentinel] { sentinel.released = true; };
    sentinel.object.Reset();
}

TEST(LastReferenceDropped, IdMapDuringUnmap)
{
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    ASSERT_EQ(S_OK, markup.result);
    ActingListener acting(kDeletedType);
    host.helper->dispatcher().registerListener(kDeletedType, &acting);
    Refill refill;
    IIdMap3* map = host.map.Get();
    Sentinel sentinel;
    mapSentinel(map, sentinel);
    bool releasedInListener = true;
    acting.action = [&] {
        host.map.Reset();
        // A map destroyed here would have let go of the sentinel.
        releasedInListener = sentinel.released;
        refill.now();
    };
    EXPECT_EQ(S_OK, map->unmap(markup.id));
    EXPECT_EQ(1, acting.acted);
    EXPECT_FALSE(releasedInListener) << "the map lives to the end of its call";
    EXPECT_TRUE(sentinel.released) << "and goes then";
}

TEST(LastReferenceDropped, IdMapDuringClearAllMaps)
{
    ReliabilityHost host;
    // Only the map is left of the module's objects, so the module's unload answer tells whether it lives.
    host.factory.Reset();
    ComPtr<FakeMetaData> mapped = FakeMetaData::make();
    mapped->setInstanceId(TESSEL_INSTANCE_ID_PREFIX L"77");
    ASSERT_EQ(S_OK, host.map->addDrawObjectMapping(77, FakeDrawObject::make().Get()));
    ASSERT_EQ(S_OK, host.map->addMetaDataMapping(77, mapped.Get()));
    Refill refill;
    IIdMap3* map = host.map.Get();
    HRESULT unloadDuringCall = E_UNEXPECTED;
    mapped->onLastRelease = [&] {
        host.map.Reset();
        unloadDuringCall = TesselLibrary::instance().canUnloadNow();
        refill.now();
    };
    mapped.Reset();
    EXPECT_EQ(S_OK, map->clearAllMaps());
    EXPECT_EQ(S_FALSE, unloadDuringCall) << "the map lives to the end of its call";
    EXPECT_EQ(S_OK, TesselLibrary::instance().canUnloadNow()) << "and goes then";
}

// Hosts that replace the factory's typed-instance helper or its viewer while the module calls out
// to them. The old object lives to the end of the outermost call that uses it (the dispatcher
// being walked, the helper whose own call is running), the replacement serves every call after.
enum class Replaced { Helper, Viewer };

constexpr wchar_t kSecondReviewer[] = L"Cy Second";

const char* nameOf(Replaced replaced)
{
    return replaced == Replaced::Helper ? "helper" : "viewer";
}

// Replaces the factory's helper or viewer as a host would, and keeps what it handed over.
struct Replacement {
    Replacement(ReliabilityHost& host, Replaced what) : host(host), what(what) {}

    void now()
    {
        if (what == Replaced::Helper) {
            helper = new samplehost::SampleTypedInstanceHelper();
            helper->dispatcher().registerListener(kModifiedType, &heard);
            result = host.factory->put__TypedInstanceHelper(handle(helper));
            host.helper = helper;
        } else {
            ComPtr<samplehost::SampleViewer> next = samplehost::SampleViewer::create(&host.document);
            next->setUserName(std::wstring(kSecondReviewer));
            result = host.factory->put__Viewer(next.Get());
            // The host keeps only the new viewer: the factory's reference was the old one's last but one.
            host.viewer = next;
        }
    }

    // What shows that the replacement serves the calls after it: a write is announced to the new
    // helper's listeners, a user name comes from the new viewer.
    void expectInEffect()
    {
        EXPECT_EQ(S_OK, result);
        if (what == Replaced::Helper) {
            ReliabilityHost::Markup later = host.create(L"After the replacement");
            ASSERT_EQ(S_OK, later.result);
            EXPECT_EQ(1, helper->createCalls()) << "the new helper makes the next markup";
            const std::size_t before = heard.count();
            EXPECT_EQ(S_OK, later.metaData->put_Label(ScopedBstr(L"Moved").get()));
            EXPECT_GT(heard.count(), before) << "the new helper's listeners hear the next write";
        } else {
            ScopedBstr name;
            EXPECT_EQ(S_OK, host.factory->GetUsername(name.receive()));
            EXPECT_STREQ(kSecondReviewer, name.c_str()) << "the new viewer answers the next user name";
        }
    }

    ReliabilityHost& host;
    Replaced what;
    samplehost::SampleTypedInstanceHelper* helper = nullptr;
    samplehost::RecordingListener heard;
    HRESULT result = E_UNEXPECTED;
};

struct ReplacementCase {
    Replaced what;
    const Trigger* trigger;
};

std::string replacementName(const testing::TestParamInfo<ReplacementCase>& info)
{
    return std::string(nameOf(info.param.what)) + "_" + info.param.trigger->name;
}

std::vector<ReplacementCase> replacementCases()
{
    std::vector<ReplacementCase> cases;
    for (Replaced what : {Replaced::Helper, Replaced::Viewer}) {
        for (const Trigger& trigger : kTriggers) {
            cases.push_back({what, &trigger});
        }
    }
    return cases;
}

// A listener replaces the helper (whose dispatcher is delivering) or the viewer at the first
// message; the listener after it still receives the message from the old dispatcher.
class ListenerReplacesAHostLink : public testing::TestWithParam<ReplacementCase> {};

TEST_P(ListenerReplacesAHostLink, TheOldOneLivesToTheEndOfTheCall)
{
    const ReplacementCase& param = GetParam();
    ReliabilityHost host;
    ReliabilityHost::Markup markup = host.create(L"Door");
    ASSERT_EQ(S_OK, markup.result);
    ActingListener acting(param.trigger->type);
    ReadingListener reading(host.document, markup.instanceId);
    host.helper->dispatcher().registerListener(param.trigger->type, &acting);
    host.helper->dispatcher().registerListener(param.trigger->type, &reading);

    Refill refill;
    Replacement replacement(host, param.what);
    const int helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount();
    int helpersDuringCall = 0;
    acting.action = [&] {
        replacement.now();
        helpersDuringCall = samplehost::SampleTypedInstanceHelper::liveCount();
        refill.now();
    };
    ComPtr<IMetaData3> third;
    ASSERT_EQ(S_OK, markup.metaData.As(&third));
    EXPECT_EQ(S_OK, param.trigger->call(third.Get()));

    EXPECT_EQ(1, acting.acted);
    EXPECT_GE(reading.liveMessages, 1) << "the listener after the replacing one gets the message";
    if (param.what == Replaced::Helper) {
        EXPECT_EQ(helpersBefore + 1, helpersDuringCall) << "the old helper lives beside its replacement";
        EXPECT_EQ(helpersBefore, samplehost::SampleTypedInstanceHelper::liveCount()) << "and goes after the call";
    }
    replacement.expectInEffect();
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, ListenerReplacesAHostLink, testing::ValuesIn(replacementCases()),
                         replacementName);

// A helper that runs an action inside one of its own calls (a creation, a deletion, the undo of a
// creation) and then goes on with the call, using its own members as a host's helper does. It
// tells whether it was destroyed before its call had returned.
class ActingHelper final : public TypedInstanceHelper {
public:
    enum class Call { Create, Delete, UndoCreate };

    struct End {
        bool destroyed = false;
        bool destroyedInOwnCall = false;
    };

    ActingHelper(End& end, Call actsIn) : end_(end), actsIn_(actsIn) {}
    ~ActingHelper() override { end_.destroyed = true; }
    ActingHelper(const ActingHelper&) = delete;
    ActingHelper& operator=(const ActingHelper&) = delete;

    samplehost::SampleTypedInstanceHelper& inner() { return inner_; }
    std::function<void()> action;

    void setDocument(void* document) override { inner_.setDocument(document); }
    TypedInstance* createInstance(const KVXCore::KVXString& instanceId, const KVXCore::KVXString& instanceNumber,
                                  void** undoRecordSlot) override
    {
        return actThen(Call::Create, static_cast<TypedInstance*>(nullptr),
                       [&] { return inner_.createInstance(instanceId, instanceNumber, undoRecordSlot); });
    }
    HRESULT undoCreateInstance(void* undoRecord, bool destroy) override
    {
        return actThen(Call::UndoCreate, E_UNEXPECTED, [&] { return inner_.undoCreateInstance(undoRecord, destroy); });
    }
    HRESULT deleteInstance(TypedInstance* instance) override
    {
        return actThen(Call::Delete, E_UNEXPECTED, [&] { return inner_.deleteInstance(instance); });
    }
    MessageDispatcher* messageDispatcher() override { return inner_.messageDispatcher(); }
    MessageSource* messageSource() override { return inner_.messageSource(); }
    HRESULT setMarkupType(BSTR markupType) override { return inner_.setMarkupType(markupType); }

private:
    // Runs the action in its call, then the rest of the call unless the helper is gone; nothing
    // of a destroyed helper is read (its end is the test's).
    template <class Result, class Rest>
    Result actThen(Call call, Result ifDestroyed, Rest&& rest)
    {
        End& end = end_;
        if (call == actsIn_ && action) {
            std::function<void()> once = std::move(action);
            action = nullptr;
            once();
            if (end.destroyed) {
                end.destroyedInOwnCall = true;
                return ifDestroyed;
            }
        }
        return rest();
    }

    End& end_;
    Call actsIn_;
    samplehost::SampleTypedInstanceHelper inner_;
};

struct HelperCallCase {
    const char* name;
    ActingHelper::Call call;
    Replaced what;
};

const HelperCallCase kHelperCalls[] = {
    {"helperInCreateInstance", ActingHelper::Call::Create, Replaced::Helper},
    {"helperInDeleteInstance", ActingHelper::Call::Delete, Replaced::Helper},
    {"helperInUndoCreateInstance", ActingHelper::Call::UndoCreate, Replaced::Helper},
    {"viewerInCreateInstance", ActingHelper::Call::Create, Replaced::Viewer},
    {"viewerInDeleteInstance", ActingHelper::Call::Delete, Replaced::Viewer},
    {"viewerInUndoCreateInstance", ActingHelper::Call::UndoCreate, Replaced::Viewer},
};

TEST(HelperReplacesAHostLink, InsideItsOwnCallTheOldHelperLivesToTheEndOfTheCall)
{
    for (const HelperCallCase& row : kHelperCalls) {
        SCOPED_TRACE(row.name);
        ReliabilityHost host;
        ActingHelper::End end;
        auto* acting = new ActingHelper(end, row.call);
        ASSERT_EQ(S_OK, host.factory->put__TypedInstanceHelper(handle(acting)));
        host.helper = &acting->inner();
        Refill refill;
        Replacement replacement(host, row.what);
        bool aliveInCall = false;
        acting->action = [&] {
            replacement.now();
            aliveInCall = !end.destroyed;
            refill.now();
        };

        ReliabilityHost::Markup markup = host.newIds();
        if (row.call == ActingHelper::Call::Create) {
            EXPECT_EQ(S_OK, host.createMetaData(markup, ReliabilityHost::CreationTexts(markup, L"Door")));
        } else {
            ASSERT_EQ(S_OK, host.createMetaData(markup, ReliabilityHost::CreationTexts(markup, L"Door")));
            VARIANT deletion;
            VariantInit(&deletion);
            EXPECT_EQ(S_OK, row.call == ActingHelper::Call::Delete
                                ? host.factory->DeleteMetaData(markup.metaData.Get(), &deletion)
                                : host.factory->UndoCreateMetaData(markup.creationDelta));
            EXPECT_EQ(nullptr, host.document.find(markup.instanceId)) << "the old helper finished its call";
        }
        EXPECT_FALSE(end.destroyedInOwnCall) << "the helper was destroyed inside its own call";
        if (row.what == Replaced::Helper) {
            EXPECT_TRUE(aliveInCall);
            EXPECT_TRUE(end.destroyed) << "the replaced helper goes once the call has returned";
        }
        replacement.expectInEffect();
    }
}

// A listener replaces the helper and then hands the old one back, while the delivery still walks
// the old one's dispatcher: the factory shares the helper it still holds, rather than owning it
// twice, and destroys each helper once.
TEST(ListenerReplacesAHostLinkTwice, TheHelperHandedBackIsTheOneInUse)
{
    const int helpersBefore = samplehost::SampleTypedInstanceHelper::liveCount();
    {
        ReliabilityHost host;
        ReliabilityHost::Markup markup = host.create(L"Door");
        ASSERT_EQ(S_OK, markup.result);
        samplehost::SampleTypedInstanceHelper* const original = host.helper;
        ActingListener acting(kModifiedType);
        original->dispatcher().registerListener(kModifiedType, &acting);
        HRESULT handedBack = E_UNEXPECTED;
        acting.action = [&] {
            host.factory->put__TypedInstanceHelper(handle(new samplehost::SampleTypedInstanceHelper()));
            handedBack = host.factory->put__TypedInstanceHelper(handle(original));
        };
        EXPECT_EQ(S_OK, markup.metaData->put_Label(ScopedBstr(L"Wider door").get()));
        EXPECT_EQ(S_OK, handedBack);
        EXPECT_EQ(helpersBefore + 1, samplehost::SampleTypedInstanceHelper::liveCount())
            << "the helper in between is gone, the original one lives";
        const int creations = original->createCalls();
        EXPECT_EQ(S_OK, host.create(L"Duct").result);
        EXPECT_EQ(creations + 1, original->createCalls()) << "the original helper serves again";
    }
    EXPECT_EQ(helpersBefore, samplehost::SampleTypedInstanceHelper::liveCount()) << "each helper destroyed once";
}

} // namespace
} // namespace tessel::test
