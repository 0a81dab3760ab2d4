// Metadata objects whose markup was deleted through the factory, the identity map that still
// holds them, and deletion records that were used already.
#include "FactoryFixture.h"

#include "FakeMarkups.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <functional>
#include <set>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;
using samplehost::ObservableKind;

// Checks what remains of a markup after the factory has removed its instance, and how far a
// deletion record can be used. The fixture adds an identity map of its own and hears deletions and
// selections besides the events of its base. Tests delete through deleteMarkup, which files the
// delta in deltas, and call revive for a new instance before they undo. Where the way of removal
// makes no difference, a test loops over sequences(), which removes once by deletion and once by
// undoing the creation. TearDown plays the filed deltas back, then drops the map, and only then
// lets the base look for leftovers.
class DeletedMarkup : public FactoryFixture {
protected:
    void SetUp() override
    {
        // The rig has to be open first, because the dispatcher used below belongs to the helper it
        // sets up. The base already listens for creations and modifications, so only the two other
        // types are added here.
        FactoryFixture::SetUp();
        helper->dispatcher().registerListener(kDeletedType, &listener);
        helper->dispatcher().registerListener(kPickedType, &listener);
        map = TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
        ASSERT_TRUE(map);
    }

    // A deletion record that no undo consumed holds the module: each is handed back here, onto an
    // instance brought back for it, so that the fixture finds the module free to unload.
    void TearDown() override
    {
        for (const VARIANT& delta : deltas) {
            if (delta.vt == VT_BYREF && delta.byref) {
                const ComPtr<IMetaData2> back = revive(TESSEL_INSTANCE_ID_PREFIX L"1");
                // The answer is ignored because deltas also keeps records that a test has spent,
                // and those are refused with E_INVALIDARG. The record does not insist on the
                // markup it came from, so instance 1 can take any of them.
                factory->UndoDeleteMetaData(back.Get(), delta);
            }
        }
        // The map is an object of the module and may still hold metadata, so it has to go before
        // the base's release() reports what is left.
        map.Reset();
        FactoryFixture::TearDown();
    }

    // Files the delta whatever the result, so deltas.back() belongs to the latest call even when
    // that call failed. A test that needs an older delta must copy it before deleting again.
    HRESULT deleteMarkup(IMetaData2* metaData)
    {
        VARIANT delta;
        // Keeps the delta at VT_EMPTY if the call returns without writing it, and TearDown skips
        // such entries.
        VariantInit(&delta);
        const HRESULT result = factory->DeleteMetaData(metaData, &delta);
        deltas.push_back(delta);
        return result;
    }

    // The host brings a deleted markup's instance back by its own means and wraps it for the undo.
    ComPtr<IMetaData2> revive(const wchar_t* instanceId)
    {
        samplehost::SampleInstance& back = document.add(ObservableKind::LegacyInstance, instanceId);
        // The factory refuses to wrap an instance that has no properties, so one History is
        // stored. Nothing else is, which means that a label read after an undo can only have come
        // from the deletion record.
        back.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", L"h", L"", L"string", L""), true);
        ComPtr<IMetaData2> wrapped;
        // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value. On failure the pointer comes back null, and callers check it before they use it.
        EXPECT_EQ(S_OK, factory->CreateMetaDataFromInstance(handle(&back), ScopedBstr(L"p").get(), &wrapped));
        return wrapped;
    }

    // Turns a failed lookup into 0, an id that no test here maps, so one comparison covers both
    // outcomes.
    MarkupId idOfInstance(const wchar_t* instanceId)
    {
        MarkupId id = 0;
        return SUCCEEDED(map->getMarkupIdFromInstanceId(ScopedBstr(instanceId).get(), &id)) ? id : 0;
    }

    // The report of a map that holds only this metadata.
    static std::wstring reportOf(IMetaData2* metaData)
    {
        ComPtr<IIdMap3> single = TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
        // The id is 1 here, while the deleted markup is mapped as 5 in the test that compares the
        // reports. The two texts can be equal only because the report does not show the id.
        EXPECT_EQ(S_OK, single->addMetaDataMapping(1, metaData));
        ScopedBstr report;
        EXPECT_EQ(S_OK, single->getMetaDataMapText(report.receive()));
        return text(report.get());
    }

    // A markup whose instance is gone, the way each sequence leaves it.
    struct Sequence {
        const char* name;
        // Receives the fixture because the table is static and has no test of its own. The
        // deletion works from the metadata object and the undo from the creation's delta, hence
        // the whole Creation.
        std::function<HRESULT(DeletedMarkup&, Creation&)> remove;
    };
    static const std::vector<Sequence>& sequences()
    {
        static const std::vector<Sequence> all = {
            {"deleted", [](DeletedMarkup& test, Creation& made) { return test.deleteMarkup(made.metaData.Get()); }},
            {"creation undone",
             [](DeletedMarkup& test, Creation& made) { return test.factory->UndoCreateMetaData(made.delta); }},
        };
        return all;
    }

    // Hides the rig's member of the same name, so the rig's release knows nothing of this map and
    // TearDown has to reset it.
    ComPtr<IIdMap3> map;
    // The deltas in the order of the deletions, with failed and spent ones among them.
    std::vector<VARIANT> deltas;
};

// Goes through the getters, setters and events of an object whose instance is gone. They must fail
// instead of reaching into the freed instance.
TEST_F(DeletedMarkup, ItsMetaDataAnswersAsAnObjectWithoutInstance)
{
    // A deletion that the helper refuses leaves the instance, and the object keeps reading it.
    Creation kept = create(TESSEL_INSTANCE_ID_PREFIX L"69");
    ASSERT_EQ(S_OK, kept.result);
    helper->setDeleteFails(true);
    EXPECT_EQ(E_FAIL, deleteMarkup(kept.metaData.Get()));
    EXPECT_EQ(L"Bo Author", read(kept.metaData.Get(), &IMetaData2::get_author));
    helper->setDeleteFails(false);

    for (const Sequence& sequence : sequences()) {
        SCOPED_TRACE(sequence.name);
        // The id can serve in both rounds because each one ends with the instance out of the
        // document.
        Creation made = create(TESSEL_INSTANCE_ID_PREFIX L"70");
        ASSERT_EQ(S_OK, made.result);
        ComPtr<IMetaData3> gone;
        ASSERT_EQ(S_OK, made.metaData.As(&gone));
        ASSERT_EQ(S_OK, sequence.remove(*this, made));
        ASSERT_EQ(nullptr, document.find(TESSEL_INSTANCE_ID_PREFIX L"70"));
        // Counted after the removal, so that an event sent by the removal itself is not held
        // against the calls below.
        const std::size_t delivered = listener.count();

        // Filled beforehand and passed through address(), which hands over the slot with its text,
        // so a getter that cleared or replaced it would show.
        ScopedBstr value(L"kept");
        EXPECT_EQ(E_FAIL, gone->get_author(value.address()));
        EXPECT_EQ(E_FAIL, gone->get_Label(value.address()));
        EXPECT_EQ(E_FAIL, gone->get_history(value.address()));
        EXPECT_EQ(E_FAIL, gone->get_modified(value.address()));
        EXPECT_EQ(E_FAIL, gone->get_mirrorText(value.address()));
        EXPECT_EQ(E_FAIL, gone->get_instanceId(value.address()));
        EXPECT_STREQ(L"kept", value.get()) << "a failed getter leaves the caller's text alone";
        LONG number = 0;
        EXPECT_EQ(E_FAIL, gone->get_instanceIdInt(&number));
        EXPECT_EQ(E_FAIL, gone->put_Label(ScopedBstr(L"after").get()));
        EXPECT_EQ(E_FAIL, gone->put_displayType(ScopedBstr(L"after").get()));
        EXPECT_EQ(E_FAIL, gone->put_Status(ScopedBstr(L"Done").get()));
        EXPECT_EQ(E_FAIL, gone->put_notes(ScopedBstr(L"after").get()));
        EXPECT_EQ(E_FAIL, gone->UpdateModified());
        ScopedVariant listing;
        EXPECT_EQ(E_FAIL, gone->get_nodes(listing.receive()));
        EXPECT_EQ(E_FAIL, gone->get_Properties(0, listing.receive()));
        EXPECT_EQ(E_FAIL, gone->_FireDeletionEvent());
        EXPECT_EQ(E_FAIL, gone->_FireModificationEvent());
        EXPECT_EQ(E_FAIL, gone->_FireSelectionEvent());
        VARIANT instance;
        VariantInit(&instance);
        // Unlike the other calls here this one succeeds, and the missing instance shows as a null
        // handle. A caller has to test byref and not just the result.
        EXPECT_EQ(S_OK, gone->get__Instance(&instance));
        EXPECT_EQ(VT_BYREF, instance.vt);
        EXPECT_EQ(nullptr, instance.byref) << "no handle of a freed instance is handed out";
        EXPECT_EQ(delivered, listener.count()) << "nothing announces a markup that is gone";
    }
}

// Deleting it again reaches no helper, and an undo onto it keeps the record for the right object.
TEST_F(DeletedMarkup, ItIsNeitherDeletedAgainNorRestored)
{
    Creation made = create(TESSEL_INSTANCE_ID_PREFIX L"78");
    ASSERT_EQ(S_OK, made.result);
    ASSERT_EQ(S_OK, deleteMarkup(made.metaData.Get()));
    // A copy, because the second deletion below files another delta and back() would then mean
    // that one.
    const VARIANT delta = deltas.back();
    const int deleteCalls = helper->deleteCalls();
    EXPECT_EQ(E_FAIL, deleteMarkup(made.metaData.Get()));
    EXPECT_EQ(deleteCalls, helper->deleteCalls());

    EXPECT_EQ(E_FAIL, factory->UndoDeleteMetaData(made.metaData.Get(), delta));
    ComPtr<IMetaData2> restored = revive(TESSEL_INSTANCE_ID_PREFIX L"78");
    ASSERT_TRUE(restored);
    EXPECT_EQ(S_OK, factory->UndoDeleteMetaData(restored.Get(), delta));
    // The revived instance was stored without a label, so this text proves that the refused undo
    // did not use up the record.
    EXPECT_EQ(L"Door width", read(restored.Get(), &IMetaData2::get_Label));
}

// Two metadata objects share one instance here. Deleting through the first must detach the second
// as well, or it would go on reading freed memory.
TEST_F(DeletedMarkup, OtherMetaDataOfTheSameInstanceLetsGoOfItToo)
{
    Creation made = create(TESSEL_INSTANCE_ID_PREFIX L"71");
    ASSERT_EQ(S_OK, made.result);
    samplehost::SampleInstance* instance = document.find(TESSEL_INSTANCE_ID_PREFIX L"71");
    ASSERT_TRUE(instance);
    ComPtr<IMetaData2> wrapped;
    ASSERT_EQ(S_OK, factory->CreateMetaDataFromInstance(handle(instance), ScopedBstr(L"page 1").get(), &wrapped));
    ASSERT_EQ(S_OK, deleteMarkup(made.metaData.Get()));
    ScopedBstr value;
    EXPECT_EQ(E_FAIL, wrapped->get_author(value.receive()));
    EXPECT_EQ(E_FAIL, wrapped->put_Label(ScopedBstr(L"after").get()));
}

TEST_F(DeletedMarkup, ReportGivesItsFieldsAsFailedGettersDo)
{
    auto unreadable = FakeMetaData::make();
    // Runs up to Count, so a property added to the enumeration is made to fail here too.
    for (int property = 0; property < static_cast<int>(MarkupProperty::Count); ++property) {
        unreadable->fail(static_cast<MarkupProperty>(property));
    }
    const std::wstring expected = reportOf(unreadable.Get());
    // Without this, two empty reports would pass as equal.
    ASSERT_FALSE(expected.empty());

    for (const Sequence& sequence : sequences()) {
        SCOPED_TRACE(sequence.name);
        Creation made = create(TESSEL_INSTANCE_ID_PREFIX L"72");
        ASSERT_EQ(S_OK, made.result);
        // Mapped while the instance is alive and reported once it is gone, so the report has to
        // cope with getters that fail at that moment.
        ASSERT_EQ(S_OK, map->addMetaDataMapping(5, made.metaData.Get()));
        ASSERT_EQ(S_OK, sequence.remove(*this, made));
        ScopedBstr report;
        ASSERT_EQ(S_OK, map->getMetaDataMapText(report.receive()));
        EXPECT_EQ(expected, text(report.get()));
        // Empties the map, since the expected text describes one entry and the next round adds its
        // own.
        EXPECT_EQ(S_OK, map->clearAllMaps());
    }
}

TEST_F(DeletedMarkup, UnmapAfterwardsRemovesItsEntriesAndAnnouncesNothing)
{
    // Unmapped first, as the host should, the markup is announced deleted while its instance lives.
    Creation first = create(TESSEL_INSTANCE_ID_PREFIX L"74");
    ASSERT_EQ(S_OK, first.result);
    ASSERT_EQ(S_OK, map->addMetaDataMapping(7, first.metaData.Get()));
    EXPECT_EQ(S_OK, map->unmap(7));
    // Shows that the listener does hear deletions; otherwise the unchanged counts below would
    // prove nothing.
    EXPECT_EQ(1u, announced(kDeletedType));
    EXPECT_EQ(S_OK, deleteMarkup(first.metaData.Get()));

    for (const Sequence& sequence : sequences()) {
        SCOPED_TRACE(sequence.name);
        Creation made = create(TESSEL_INSTANCE_ID_PREFIX L"73");
        ASSERT_EQ(S_OK, made.result);
        auto drawObject = FakeDrawObject::make();
        ASSERT_EQ(S_OK, map->addDrawObjectMapping(6, drawObject.Get()));
        ASSERT_EQ(S_OK, map->addMetaDataMapping(6, made.metaData.Get()));
        ASSERT_EQ(6, idOfInstance(TESSEL_INSTANCE_ID_PREFIX L"73"));
        ASSERT_EQ(S_OK, sequence.remove(*this, made));
        const std::size_t deletionsBefore = announced(kDeletedType);

        // The object can no longer tell its instance id, so the map must find the index entry for
        // instance 73 without asking it.
        EXPECT_EQ(S_OK, map->unmap(6));
        EXPECT_EQ(deletionsBefore, announced(kDeletedType));
        ComPtr<IMetaData2> found;
        EXPECT_EQ(E_INVALIDARG, map->getMetaDataFromId(6, &found));
        EXPECT_EQ(0, idOfInstance(TESSEL_INSTANCE_ID_PREFIX L"73")) << "the index names no unmapped id";
        // The one reference left is the test's own, so unmap gave back the map's.
        EXPECT_EQ(1u, drawObject->references());
    }
}

// A record that an undo consumed is refused ever after, even once the next deletion's record
// takes its place in memory.
TEST_F(DeletedMarkup, ASpentDeletionRecordIsNeverAcceptedAgain)
{
    Creation first = create(TESSEL_INSTANCE_ID_PREFIX L"76");
    Creation second = create(TESSEL_INSTANCE_ID_PREFIX L"77");
    ASSERT_EQ(S_OK, first.result);
    ASSERT_EQ(S_OK, second.result);
    // The labels must differ, or nobody could tell which record an undo had written.
    ASSERT_EQ(S_OK, second.metaData->put_Label(ScopedBstr(L"Window sill").get()));

    ASSERT_EQ(S_OK, deleteMarkup(first.metaData.Get()));
    const VARIANT firstDelta = deltas.back();
    ComPtr<IMetaData2> firstRestored = revive(TESSEL_INSTANCE_ID_PREFIX L"76");
    ASSERT_TRUE(firstRestored);
    ASSERT_EQ(S_OK, factory->UndoDeleteMetaData(firstRestored.Get(), firstDelta));
    ASSERT_EQ(L"Door width", read(firstRestored.Get(), &IMetaData2::get_Label));
    ScopedBstr label;
    EXPECT_EQ(E_FAIL, first.metaData->get_Label(label.receive())) << "the deleted object stays without instance";

    ASSERT_EQ(S_OK, deleteMarkup(second.metaData.Get()));
    const VARIANT secondDelta = deltas.back();
    // The second record is live at this point. If the first delta were taken for it, the label
    // would turn into Window sill and the second undo below would fail.
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(firstRestored.Get(), firstDelta));
    EXPECT_EQ(L"Door width", read(firstRestored.Get(), &IMetaData2::get_Label)) << "the stale undo wrote nothing";

    ComPtr<IMetaData2> secondRestored = revive(TESSEL_INSTANCE_ID_PREFIX L"77");
    ASSERT_TRUE(secondRestored);
    EXPECT_EQ(S_OK, factory->UndoDeleteMetaData(secondRestored.Get(), secondDelta));
    EXPECT_EQ(L"Window sill", read(secondRestored.Get(), &IMetaData2::get_Label));
}

// A delta's token names memory that is never committed, so an undo that read through a stale
// one would fault. The stale deltas are refused all the same, and no token ever comes back.
TEST_F(DeletedMarkup, SpentRecordsGoAndTheirAddressesNeverComeBack)
{
    // Each cycle deletes the markup, checks the new token against the earlier ones and undoes the
    // deletion, so one record at most is outstanding.
    constexpr int kCycles = 500;
    std::set<void*> handedOut;
    ComPtr<IMetaData2> current = create(TESSEL_INSTANCE_ID_PREFIX L"79").metaData;
    ASSERT_TRUE(current);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ASSERT_EQ(S_OK, deleteMarkup(current.Get()));
        ASSERT_EQ(VT_BYREF, deltas.back().vt);
        EXPECT_TRUE(handedOut.insert(deltas.back().byref).second) << "an address came back, cycle " << cycle;
        MEMORY_BASIC_INFORMATION region{};
        // VirtualQuery describes the page without touching it and returns the number of bytes it
        // filled in, or 0 on failure. MEM_RESERVE means that the address range is taken but has no
        // memory behind it.
        ASSERT_EQ(sizeof(region), VirtualQuery(deltas.back().byref, &region, sizeof(region)));
        EXPECT_EQ(static_cast<DWORD>(MEM_RESERVE), region.State) << "the token names readable memory, cycle " << cycle;
        ComPtr<IMetaData2> restored = revive(TESSEL_INSTANCE_ID_PREFIX L"79");
        ASSERT_TRUE(restored);
        ASSERT_EQ(S_OK, factory->UndoDeleteMetaData(restored.Get(), deltas.back()));
        // The next cycle must delete the restored object, as the one just deleted stays without an
        // instance.
        current = restored;
    }
    EXPECT_EQ(L"Door width", read(current.Get(), &IMetaData2::get_Label));
    // Takes the oldest, the one at index 250 and the newest, so a refusal that covered only recent
    // or only old tokens would show.
    for (const VARIANT& stale : {deltas.front(), deltas[kCycles / 2], deltas.back()}) {
        EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(current.Get(), stale));
    }
    EXPECT_EQ(L"Door width", read(current.Get(), &IMetaData2::get_Label)) << "no stale undo wrote anything";
}

} // namespace
} // namespace tessel::test
