// The maps between markup ids, drawing objects and metadata: the order of each operation's
// checks, the references the map holds, unmap with its deletion event, and clearAllMaps.
#include "IdMapTesting.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::FakeDrawObject;
using tessel::test::FakeMetaData;
using tessel::test::mapMarkup;
using tessel::test::metaDataWithInstanceId;
using tessel::test::newIdMap;

namespace {

// GoogleTest constructs a new fixture object for every test, so ids and keys mapped in one test
// cannot reach the next. Tests that loop over rows declare a local map of the same name, which
// hides this one and gives every pass an empty map.
class IdMapMapping : public testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the bodies can use
    // the map without checking it for null.
    void SetUp() override { ASSERT_TRUE(map); }

    // Folds a failed lookup into 0, which cannot be mistaken for a mapped id because the map
    // refuses ids below 1. Tests that care about the error code call the map directly. The
    // temporary ScopedBstr lives until the end of the call's full expression, so the pointer
    // passed stays valid during the call.
    MarkupId idOfInstance(const wchar_t* instanceId)
    {
        MarkupId id = 0;
        const HRESULT hr = map->getMarkupIdFromInstanceId(ScopedBstr(instanceId).get(), &id);
        return SUCCEEDED(hr) ? id : 0;
    }

    ComPtr<IIdMap3> map = newIdMap();
};

TEST_F(IdMapMapping, RejectsIdsBelowOne)
{
    auto metaData = FakeMetaData::make();
    auto drawObject = FakeDrawObject::make();
    // Raw pointers, because no call here should hand out an object. They must still be null at the
    // end.
    IIdMapItem* foundDrawObject = nullptr;
    IMetaData2* foundMetaData = nullptr;
    struct Row {
        const char* operation;
        // The call is stored rather than made at once, so that every row can run with each of the
        // bad ids. The lambdas capture by reference and therefore share the two objects and the
        // two result pointers.
        std::function<HRESULT(MarkupId)> call;
    };
    const Row rows[] = {
        {"addDrawObjectMapping", [&](MarkupId id) { return map->addDrawObjectMapping(id, drawObject.Get()); }},
        {"addMetaDataMapping", [&](MarkupId id) { return map->addMetaDataMapping(id, metaData.Get()); }},
        {"getDrawObjectFromId", [&](MarkupId id) { return map->getDrawObjectFromId(id, &foundDrawObject); }},
        {"getMetaDataFromId", [&](MarkupId id) { return map->getMetaDataFromId(id, &foundMetaData); }},
        {"unmap", [&](MarkupId id) { return map->unmap(id); }},
        // An object that claims a non-positive id is looked up under 0.
        {"getDrawObjectFromMetaData",
         [&](MarkupId id) {
             // This lookup takes no id argument. The bad id has to come from the object itself, so
             // it is set just before the call.
             metaData->setId(id);
             return map->getDrawObjectFromMetaData(metaData.Get(), &foundDrawObject);
         }},
        {"getMetaDataFromDrawObject",
         [&](MarkupId id) {
             drawObject->setId(id);
             return map->getMetaDataFromDrawObject(drawObject.Get(), &foundMetaData);
         }},
    };
    for (const Row& row : rows) {
        // The value just below the lowest valid id, an ordinary negative one, and the smallest a
        // long can hold.
        for (const MarkupId id : {0L, -7L, LONG_MIN}) {
            EXPECT_EQ(E_INVALIDARG, row.call(id)) << row.operation << "(" << id << ")";
        }
    }
    EXPECT_EQ(nullptr, foundDrawObject);
    EXPECT_EQ(nullptr, foundMetaData);
    // One reference is the test's own. A refused add that kept the object would show here as 2.
    EXPECT_EQ(1u, metaData->references());
    EXPECT_EQ(1u, drawObject->references());
}

TEST_F(IdMapMapping, ObjectsWhoseIdCannotBeReadAreLookedUpUnderZero)
{
    auto metaData = metaDataWithInstanceId(L"one");
    const auto drawObject = mapMarkup(map.Get(), 1, metaData.Get());
    ASSERT_TRUE(drawObject);
    // The failures are switched on only after the mapping, so that id 1 is fully mapped. With
    // readable ids both lookups below would find their partner.
    metaData->failId = true;
    drawObject->failId = true;
    IIdMapItem* foundDrawObject = nullptr;
    IMetaData2* foundMetaData = nullptr;
    EXPECT_EQ(E_INVALIDARG, map->getDrawObjectFromMetaData(metaData.Get(), &foundDrawObject));
    EXPECT_EQ(E_INVALIDARG, map->getMetaDataFromDrawObject(drawObject.Get(), &foundMetaData));
    MarkupId id = 0;
    // Unlike the two lookups above, which end with the answer for an invalid id, asking for the
    // object's own id reports the failed read, and the result variable keeps its 0.
    EXPECT_EQ(E_FAIL, map->getIdFromDrawObject(drawObject.Get(), &id));
    EXPECT_EQ(E_FAIL, map->getIdFromMetaData(metaData.Get(), &id));
    EXPECT_EQ(0, id);
}

TEST_F(IdMapMapping, NullArguments)
{
    auto metaData = metaDataWithInstanceId(L"one");
    const auto drawObject = mapMarkup(map.Get(), 1, metaData.Get());
    ASSERT_TRUE(drawObject);
    IIdMapItem* foundDrawObject = nullptr;
    IMetaData2* foundMetaData = nullptr;
    MarkupId id = 0;
    struct Row {
        const char* call;
        HRESULT result;
        HRESULT expected;
    };
    // The calls are made while the array is initialized, and a braced list is evaluated from first
    // to last. The loop below only compares the stored results, so one wrong answer does not hide
    // the others.
    const Row rows[] = {
        {"addDrawObjectMapping(2, null)", map->addDrawObjectMapping(2, nullptr), E_POINTER},
        {"addMetaDataMapping(2, null)", map->addMetaDataMapping(2, nullptr), E_POINTER},
        {"getDrawObjectFromId(1, null)", map->getDrawObjectFromId(1, nullptr), E_POINTER},
        {"getDrawObjectFromId(9, null)", map->getDrawObjectFromId(9, nullptr), E_POINTER},
        {"getMetaDataFromId(1, null)", map->getMetaDataFromId(1, nullptr), E_POINTER},
        {"getDrawObjectFromMetaData(null, out)", map->getDrawObjectFromMetaData(nullptr, &foundDrawObject), E_POINTER},
        {"getDrawObjectFromMetaData(mapped, null)", map->getDrawObjectFromMetaData(metaData.Get(), nullptr), E_POINTER},
        {"getMetaDataFromDrawObject(null, out)", map->getMetaDataFromDrawObject(nullptr, &foundMetaData), E_POINTER},
        {"getMetaDataFromDrawObject(mapped, null)", map->getMetaDataFromDrawObject(drawObject.Get(), nullptr),
         E_POINTER},
        {"getIdFromDrawObject(null, out)", map->getIdFromDrawObject(nullptr, &id), E_INVALIDARG},
        {"getIdFromMetaData(null, out)", map->getIdFromMetaData(nullptr, &id), E_INVALIDARG},
        {"getIdFromDrawObject(mapped, null)", map->getIdFromDrawObject(drawObject.Get(), nullptr), E_POINTER},
        {"getIdFromMetaData(mapped, null)", map->getIdFromMetaData(metaData.Get(), nullptr), E_POINTER},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expected, row.result) << row.call;
    }
    EXPECT_EQ(nullptr, foundDrawObject);
    EXPECT_EQ(nullptr, foundMetaData);
    EXPECT_EQ(0, id);
    // The test holds one reference and the map the other, so the refused calls above neither added
    // nor dropped any.
    EXPECT_EQ(2u, metaData->references());
    EXPECT_EQ(2u, drawObject->references());
}

TEST_F(IdMapMapping, DrawingObjectAndMetaDataInEitherOrder)
{
    for (const bool drawingFirst : {true, false}) {
        SCOPED_TRACE(drawingFirst ? "drawing object first" : "metadata first");
        // Hides the fixture's map. Id 5 must be unmapped in the second pass too, because an id
        // takes metadata only once.
        ComPtr<IIdMap3> map = newIdMap();
        auto metaData = metaDataWithInstanceId(L"markup");
        auto drawObject = FakeDrawObject::make();
        if (drawingFirst) {
            ASSERT_EQ(S_OK, map->addDrawObjectMapping(5, drawObject.Get()));
            ASSERT_EQ(S_OK, map->addMetaDataMapping(5, metaData.Get()));
        } else {
            ASSERT_EQ(S_OK, map->addMetaDataMapping(5, metaData.Get()));
            ASSERT_EQ(S_OK, map->addDrawObjectMapping(5, drawObject.Get()));
        }
        // The objects were made without an id, so the 5 read here was put there by the map when it
        // added them.
        EXPECT_EQ(5, drawObject->id());
        EXPECT_EQ(5, metaData->id());
        EXPECT_EQ(2u, drawObject->references());
        EXPECT_EQ(2u, metaData->references());

        ComPtr<IIdMapItem> foundDrawObject;
        ComPtr<IMetaData2> foundMetaData;
        ASSERT_EQ(S_OK, map->getDrawObjectFromId(5, &foundDrawObject));
        ASSERT_EQ(S_OK, map->getMetaDataFromId(5, &foundMetaData));
        EXPECT_EQ(static_cast<IIdMapItem*>(drawObject.Get()), foundDrawObject.Get());
        EXPECT_EQ(static_cast<IMetaData2*>(metaData.Get()), foundMetaData.Get());
        // The third reference belongs to the ComPtr that received the result: a lookup hands out a
        // counted reference that the caller must release.
        EXPECT_EQ(3u, drawObject->references());
        EXPECT_EQ(3u, metaData->references());
        foundDrawObject.Reset();
        foundMetaData.Reset();

        ASSERT_EQ(S_OK, map->getDrawObjectFromMetaData(metaData.Get(), &foundDrawObject));
        ASSERT_EQ(S_OK, map->getMetaDataFromDrawObject(drawObject.Get(), &foundMetaData));
        EXPECT_EQ(static_cast<IIdMapItem*>(drawObject.Get()), foundDrawObject.Get());
        EXPECT_EQ(static_cast<IMetaData2*>(metaData.Get()), foundMetaData.Get());
        MarkupId id = 0;
        EXPECT_EQ(S_OK, map->getIdFromDrawObject(drawObject.Get(), &id));
        EXPECT_EQ(5, id);
        // Set back so that the 5 from the previous query cannot satisfy the next check.
        id = 0;
        EXPECT_EQ(S_OK, map->getIdFromMetaData(metaData.Get(), &id));
        EXPECT_EQ(5, id);
    }
}

TEST_F(IdMapMapping, ResultsAreOverwrittenNotReleased)
{
    auto metaData = metaDataWithInstanceId(L"markup");
    const auto drawObject = mapMarkup(map.Get(), 3, metaData.Get());
    ASSERT_TRUE(drawObject);
    auto heldDrawObject = FakeDrawObject::make();
    auto heldMetaData = FakeMetaData::make();
    // Plain copies of pointers that the ComPtrs above own, with no reference of their own. If the
    // map released what it finds in a result variable, the counts checked below would fall under
    // 1.
    IIdMapItem* drawObjectResult = heldDrawObject.Get();
    IMetaData2* metaDataResult = heldMetaData.Get();
    ASSERT_EQ(S_OK, map->getDrawObjectFromId(3, &drawObjectResult));
    ASSERT_EQ(S_OK, map->getMetaDataFromId(3, &metaDataResult));
    EXPECT_EQ(1u, heldDrawObject->references());
    EXPECT_EQ(1u, heldMetaData->references());
    // The variables now hold the mapped objects with a reference each, and as raw pointers they
    // need an explicit Release.
    drawObjectResult->Release();
    metaDataResult->Release();
}

TEST_F(IdMapMapping, SecondDrawingObjectWithoutMetaDataLeavesAnEmptyEntry)
{
    auto first = FakeDrawObject::make();
    auto second = FakeDrawObject::make();
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(4, first.Get()));
    // The refused call also costs the first object its place: both counts are back at 1, so the
    // map holds neither. With metadata under the id the second object would have replaced the
    // first, as ReplacingTheDrawingObjectOfAMarkup shows.
    EXPECT_EQ(E_FAIL, map->addDrawObjectMapping(4, second.Get()));
    EXPECT_EQ(1u, first->references());
    EXPECT_EQ(1u, second->references());

    ComPtr<IIdMapItem> found;
    // E_FAIL means that the id has an entry without the object asked for. An id without an entry
    // gives E_INVALIDARG, as the last line of this test shows after the unmap.
    EXPECT_EQ(E_FAIL, map->getDrawObjectFromId(4, &found));
    // An empty entry takes no metadata either: only an entry with a drawing object does.
    auto metaData = metaDataWithInstanceId(L"late");
    EXPECT_EQ(E_FAIL, map->addMetaDataMapping(4, metaData.Get()));
    EXPECT_EQ(1u, metaData->references());
    EXPECT_EQ(S_OK, map->unmap(4));
    EXPECT_EQ(E_INVALIDARG, map->getDrawObjectFromId(4, &found));
}

TEST_F(IdMapMapping, MetaDataOnceForAnId)
{
    auto first = metaDataWithInstanceId(L"first");
    auto second = metaDataWithInstanceId(L"second");
    ASSERT_EQ(S_OK, map->addMetaDataMapping(6, first.Get()));
    EXPECT_EQ(E_FAIL, map->addMetaDataMapping(6, second.Get()));
    // Even the object already mapped is refused a second time, and its count stays at 2.
    EXPECT_EQ(E_FAIL, map->addMetaDataMapping(6, first.Get()));
    EXPECT_EQ(1u, second->references());
    EXPECT_EQ(2u, first->references());
    // The refusal comes before the id is written, so the rejected object keeps the 0 it started
    // with.
    EXPECT_EQ(0, second->id());
    EXPECT_EQ(6, idOfInstance(L"first"));
    EXPECT_EQ(0, idOfInstance(L"second"));
}

TEST_F(IdMapMapping, ReplacingTheDrawingObjectOfAMarkup)
{
    auto metaData = metaDataWithInstanceId(L"markup");
    const auto old = mapMarkup(map.Get(), 7, metaData.Get());
    ASSERT_TRUE(old);
    auto replacement = FakeDrawObject::make();
    // Succeeds because the entry has metadata. The map gives up its reference to the old object,
    // which leaves 1, and takes one on the new object, which makes 2.
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(7, replacement.Get()));
    EXPECT_EQ(1u, old->references());
    EXPECT_EQ(2u, replacement->references());
    ComPtr<IIdMapItem> found;
    ASSERT_EQ(S_OK, map->getDrawObjectFromId(7, &found));
    EXPECT_EQ(static_cast<IIdMapItem*>(replacement.Get()), found.Get());
    MarkupId id = 0;
    // The query compares the object itself with the one now mapped, so having once been mapped
    // under 7 does not help the old one.
    EXPECT_EQ(E_FAIL, map->getIdFromDrawObject(old.Get(), &id));
}

TEST_F(IdMapMapping, IdLookupsCheckTheObjectMapped)
{
    auto first = metaDataWithInstanceId(L"first");
    auto second = metaDataWithInstanceId(L"second");
    const auto firstDrawing = mapMarkup(map.Get(), 1, first.Get());
    const auto secondDrawing = mapMarkup(map.Get(), 2, second.Get());
    ASSERT_TRUE(firstDrawing && secondDrawing);

    // Objects that claim an id mapped to other objects, or one not mapped at all.
    auto impostorDrawing = FakeDrawObject::make();
    auto impostorMetaData = FakeMetaData::make();
    MarkupId id = 0;
    // Ids 1 and 2 are mapped to other objects and 3 is not mapped. The answer is E_FAIL in all
    // three cases, so the caller cannot tell a foreign id from an unknown one.
    for (const MarkupId claimed : {1L, 2L, 3L}) {
        impostorDrawing->setId(claimed);
        impostorMetaData->setId(claimed);
        EXPECT_EQ(E_FAIL, map->getIdFromDrawObject(impostorDrawing.Get(), &id)) << claimed;
        EXPECT_EQ(E_FAIL, map->getIdFromMetaData(impostorMetaData.Get(), &id)) << claimed;
    }
    // A mapped object can fail as well. This one sits under 1 but now claims 2, where the map
    // finds secondDrawing instead.
    firstDrawing->setId(2);
    EXPECT_EQ(E_FAIL, map->getIdFromDrawObject(firstDrawing.Get(), &id));
    // None of the seven failed queries above wrote to the result.
    EXPECT_EQ(0, id);

    // The lookups of the other object trust the id claimed.
    impostorMetaData->setId(2);
    ComPtr<IIdMapItem> drawing;
    ASSERT_EQ(S_OK, map->getDrawObjectFromMetaData(impostorMetaData.Get(), &drawing));
    EXPECT_EQ(static_cast<IIdMapItem*>(secondDrawing.Get()), drawing.Get());
    impostorDrawing->setId(1);
    ComPtr<IMetaData2> metaData;
    ASSERT_EQ(S_OK, map->getMetaDataFromDrawObject(impostorDrawing.Get(), &metaData));
    EXPECT_EQ(static_cast<IMetaData2*>(first.Get()), metaData.Get());
    // The claimed id still has to exist: 3 has no entry, so trusting the claim ends in
    // E_INVALIDARG.
    impostorDrawing->setId(3);
    EXPECT_EQ(E_INVALIDARG, map->getMetaDataFromDrawObject(impostorDrawing.Get(), &metaData));
}

TEST_F(IdMapMapping, MetaDataWithoutIdMapItem)
{
    auto metaData = metaDataWithInstanceId(L"markup");
    metaData->refuseIdMapItem = true;
    // The temporary pointer is gone after this statement, so from here on the map's reference
    // alone keeps the drawing object alive.
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(8, FakeDrawObject::make().Get()));
    EXPECT_EQ(E_OUTOFMEMORY, map->addMetaDataMapping(8, metaData.Get()));
    // Id 9 is new, in contrast to 8, which already has a drawing object. The refusal is the same,
    // but this call leaves an entry behind.
    EXPECT_EQ(E_OUTOFMEMORY, map->addMetaDataMapping(9, metaData.Get()));
    ComPtr<IIdMapItem> drawing;
    EXPECT_EQ(E_OUTOFMEMORY, map->getDrawObjectFromMetaData(metaData.Get(), &drawing));
    MarkupId id = 0;
    EXPECT_EQ(E_OUTOFMEMORY, map->getIdFromMetaData(metaData.Get(), &id));
    EXPECT_EQ(1u, metaData->references());
    // The refusal comes before the map asks for the instance id, so nothing can have reached the
    // index.
    EXPECT_EQ(0, metaData->instanceIdReads());

    // The entry made for 9 stays, empty.
    ComPtr<IMetaData2> found;
    EXPECT_EQ(E_FAIL, map->getMetaDataFromId(9, &found));
    // The failed metadata call did not disturb the drawing object that was mapped under 8 before
    // it.
    EXPECT_EQ(S_OK, map->getDrawObjectFromId(8, &drawing));
}

TEST_F(IdMapMapping, MetaDataWithoutInstanceIdStaysMappedUnindexed)
{
    auto metaData = FakeMetaData::make();
    metaData->failInstanceId();
    auto drawObject = FakeDrawObject::make();
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(10, drawObject.Get()));
    // E_FAIL does not mean that nothing happened. The entry and the object's id are set before the
    // instance id is read, so the metadata stays mapped, and a caller that wants it gone has to
    // unmap the id.
    EXPECT_EQ(E_FAIL, map->addMetaDataMapping(10, metaData.Get()));
    ComPtr<IMetaData2> found;
    ASSERT_EQ(S_OK, map->getMetaDataFromId(10, &found));
    EXPECT_EQ(static_cast<IMetaData2*>(metaData.Get()), found.Get());
    EXPECT_EQ(10, metaData->id());
    // Given back now so that the count of 1 after the unmap stands for the test's reference alone.
    found.Reset();

    // Its unmap removes it without a deletion event.
    EXPECT_EQ(S_OK, map->unmap(10));
    EXPECT_EQ(0, metaData->deletionEvents());
    EXPECT_EQ(1u, metaData->references());
    EXPECT_EQ(1u, drawObject->references());
}

TEST_F(IdMapMapping, UnmapFiresTheDeletionEventWhileStillMapped)
{
    auto metaData = metaDataWithInstanceId(TESSEL_INSTANCE_ID_PREFIX L"41");
    const auto drawObject = mapMarkup(map.Get(), 11, metaData.Get());
    ASSERT_TRUE(drawObject);
    // Without this flag the expectations inside the callback would pass unnoticed if the event
    // never fired.
    bool seen = false;
    // The callback looks into the map in the middle of the unmap. The instance id has already left
    // the index while the entry is still there, so unmap goes in this order: remove the key, fire
    // the event, remove the entry. The event's receiver can still reach the objects by id but not
    // by instance id.
    metaData->onDeletion = [&] {
        seen = true;
        ComPtr<IMetaData2> stillMapped;
        EXPECT_EQ(S_OK, map->getMetaDataFromId(11, &stillMapped));
        EXPECT_EQ(static_cast<IMetaData2*>(metaData.Get()), stillMapped.Get());
        EXPECT_EQ(0, idOfInstance(TESSEL_INSTANCE_ID_PREFIX L"41"));
    };
    ASSERT_EQ(S_OK, map->unmap(11));
    EXPECT_TRUE(seen);
    EXPECT_EQ(1, metaData->deletionEvents());
    EXPECT_EQ(1u, metaData->references());
    EXPECT_EQ(1u, drawObject->references());
    ComPtr<IMetaData2> found;
    EXPECT_EQ(E_INVALIDARG, map->getMetaDataFromId(11, &found));
    // The first unmap removed the entry itself and did not just empty it, so a second one finds no
    // such id.
    EXPECT_EQ(E_INVALIDARG, map->unmap(11));
}

TEST_F(IdMapMapping, UnmapOfADrawingObjectAlone)
{
    auto drawObject = FakeDrawObject::make();
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(12, drawObject.Get()));
    // Without metadata there is no key to remove and no event to fire, and unmap still succeeds.
    EXPECT_EQ(S_OK, map->unmap(12));
    EXPECT_EQ(1u, drawObject->references());
}

TEST_F(IdMapMapping, SharedInstanceIdBelongsToTheLastMapped)
{
    auto first = metaDataWithInstanceId(L"shared");
    auto second = metaDataWithInstanceId(L"shared");
    const auto firstDrawing = mapMarkup(map.Get(), 20, first.Get());
    const auto secondDrawing = mapMarkup(map.Get(), 21, second.Get());
    ASSERT_TRUE(firstDrawing && secondDrawing);
    // The second mapping took over the key: "shared" led to 20 and now leads to 21.
    EXPECT_EQ(21, idOfInstance(L"shared"));

    // Unmap removes the key by its text, without regard to which id it leads to. Removing 20
    // therefore also takes away the key that pointed to 21, and the lookup below finds nothing.
    EXPECT_EQ(S_OK, map->unmap(20));
    EXPECT_EQ(1, first->deletionEvents());
    EXPECT_EQ(1u, first->references());
    EXPECT_EQ(0, idOfInstance(L"shared"));

    // The key is already gone, so unmap stops before the event and before the entry is removed. Id
    // 21 stays mapped, and its metadata has three references: the test's, the map's and the one in
    // found.
    EXPECT_EQ(E_FAIL, map->unmap(21));
    EXPECT_EQ(0, second->deletionEvents());
    ComPtr<IMetaData2> found;
    EXPECT_EQ(S_OK, map->getMetaDataFromId(21, &found));
    EXPECT_EQ(3u, second->references());
}

TEST_F(IdMapMapping, NullInstanceIdIsIndexedAsTheEmptyText)
{
    auto nullId = FakeMetaData::make();
    nullId->setNullInstanceId();
    auto emptyId = metaDataWithInstanceId(L"");
    ASSERT_TRUE(mapMarkup(map.Get(), 30, nullId.Get()));
    ASSERT_TRUE(mapMarkup(map.Get(), 31, emptyId.Get()));
    // Both went under one key, which now belongs to 31: unmapping 30 takes the key away.
    EXPECT_EQ(S_OK, map->unmap(30));
    EXPECT_EQ(1, nullId->deletionEvents());
    EXPECT_EQ(E_FAIL, map->unmap(31));
    EXPECT_EQ(0, emptyId->deletionEvents());
}

TEST_F(IdMapMapping, InstanceIdsAreKeyedUpToTheirFirstNul)
{
    // The length is passed explicitly because the constructor would otherwise stop at the NUL: 5
    // characters, the NUL and 4 more make 10.
    auto metaData = metaDataWithInstanceId(std::wstring(L"front\0back", 10));
    ASSERT_TRUE(mapMarkup(map.Get(), 32, metaData.Get()));
    EXPECT_EQ(32, idOfInstance(L"front"));
    MarkupId id = 0;
    // Differs from the mapped text only after the NUL, so finding 32 shows that the text looked up
    // is cut there as well. Its length is 5 + 1 + 5 = 11.
    const ScopedBstr withNul(L"front\0other", 11);
    EXPECT_EQ(S_OK, map->getMarkupIdFromInstanceId(withNul.get(), &id));
    EXPECT_EQ(32, id);
    // A space is an ordinary character, so this text is a key of its own.
    EXPECT_EQ(0, idOfInstance(L"front back"));
}

// The index compares its keys as the OLE Automation comparison does under the user's locale.
// Where that finds two different code-unit sequences equal, the index must see one key.
TEST_F(IdMapMapping, InstanceIdsEqualUnderTheLocaleComparisonAreOneKey)
{
    struct Row {
        const char* kind;
        const wchar_t* mapped;
        const wchar_t* looked;
    };
    const Row rows[] = {
        {"precomposed and decomposed e acute", L"id-\u00e9", L"id-e\u0301"},
        {"angstrom sign and A with ring", L"id-\u212b", L"id-\u00c5"},
        {"soft hyphen", L"id-ab", L"id-a\u00adb"},
        {"zero width joiner", L"id-ab", L"id-a\u200db"},
        {"byte order mark", L"id-ab", L"id-a\ufeffb"},
        {"other letter case", L"id-ab", L"id-aB"},
        {"hyphen", L"id-ab", L"id-a-b"},
    };
    int equalPairs = 0;
    for (const Row& row : rows) {
        ComPtr<IIdMap3> map = newIdMap();
        auto metaData = metaDataWithInstanceId(row.mapped);
        ASSERT_TRUE(mapMarkup(map.Get(), 40, metaData.Get())) << row.kind;
        const ScopedBstr mapped(row.mapped);
        const ScopedBstr looked(row.looked);
        // Whether a pair is equal depends on the user's locale, so the expectation is computed by
        // the same comparison at run time rather than written into the table. Equal pairs must
        // lead to id 40, the others to E_FAIL with the id left at 0.
        const bool equal = VarBstrCmp(mapped.get(), looked.get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
        equalPairs += equal ? 1 : 0;
        MarkupId id = 0;
        EXPECT_EQ(equal ? S_OK : E_FAIL, map->getMarkupIdFromInstanceId(looked.get(), &id)) << row.kind;
        EXPECT_EQ(equal ? 40 : 0, id) << row.kind;
    }
    // The platform has such pairs; this test would say nothing without them.
    EXPECT_GT(equalPairs, 0);
}

TEST_F(IdMapMapping, ClearAllMapsGivesBackEverythingAndKeepsTheCounters)
{
    EXPECT_EQ(S_OK, map->clearAllMaps());
    MarkupId id = 0;
    // Two ids are drawn so that the counter has moved on. The 3 expected after the clearing shows
    // that it continues; a restarted counter would give 1 again.
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));

    auto first = metaDataWithInstanceId(TESSEL_INSTANCE_ID_PREFIX L"100");
    auto second = metaDataWithInstanceId(TESSEL_INSTANCE_ID_PREFIX L"200");
    const auto firstDrawing = mapMarkup(map.Get(), 1, first.Get());
    const auto secondDrawing = mapMarkup(map.Get(), 2, second.Get());
    auto lonely = FakeDrawObject::make();
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(3, lonely.Get()));
    ASSERT_TRUE(firstDrawing && secondDrawing);
    ScopedBstr instanceId;
    ASSERT_EQ(S_OK, map->getNextInstanceId(instanceId.receive()));
    // With 100 and 200 mapped, the next number is 99, one below the lower of the two. After the
    // clearing it is 98, so this counter, which runs downwards, is kept as well.
    EXPECT_STREQ(TESSEL_INSTANCE_ID_PREFIX L"99", instanceId.c_str());
    // Compared after the clearing, which must drop the index without asking the objects for their
    // instance ids again.
    const int readsBefore = first->instanceIdReads();

    EXPECT_EQ(S_OK, map->clearAllMaps());
    for (const FakeDrawObject* drawing : {firstDrawing.Get(), secondDrawing.Get(), lonely.Get()}) {
        EXPECT_EQ(1u, drawing->references());
    }
    EXPECT_EQ(1u, first->references());
    EXPECT_EQ(1u, second->references());
    // Clearing is not a series of unmaps: the metadata is released but gets no deletion event.
    EXPECT_EQ(0, first->deletionEvents() + second->deletionEvents());
    EXPECT_EQ(readsBefore, first->instanceIdReads());
    EXPECT_EQ(0, idOfInstance(TESSEL_INSTANCE_ID_PREFIX L"100"));
    ComPtr<IIdMapItem> found;
    EXPECT_EQ(E_INVALIDARG, map->getDrawObjectFromId(3, &found));

    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(3, id);
    // The variable still holds the text of the first call, hence resetAndReceive here in place of
    // receive.
    ASSERT_EQ(S_OK, map->getNextInstanceId(instanceId.resetAndReceive()));
    EXPECT_STREQ(TESSEL_INSTANCE_ID_PREFIX L"98", instanceId.c_str());
}

TEST_F(IdMapMapping, DeletionEventThatClearsTheMap)
{
    auto metaData = metaDataWithInstanceId(L"cleared");
    const auto drawObject = mapMarkup(map.Get(), 50, metaData.Get());
    ASSERT_TRUE(drawObject);
    // The entry being unmapped disappears while unmap is waiting for the event to return. Unmap
    // must cope with that: it still answers S_OK, and the event fires once although clearAllMaps
    // runs inside it.
    metaData->onDeletion = [&] { EXPECT_EQ(S_OK, map->clearAllMaps()); };
    EXPECT_EQ(S_OK, map->unmap(50));
    EXPECT_EQ(1, metaData->deletionEvents());
    EXPECT_EQ(1u, metaData->references());
    EXPECT_EQ(1u, drawObject->references());
}

// A mapped object may call back into the map while the map sets its Id or reads its instance id.
// Whatever the call removed stays removed: the mapping answers E_FAIL, holds nothing and indexes
// nothing, and every object gets its references back.
TEST_F(IdMapMapping, MappingCallsThatComeBackAndEmptyTheMap)
{
    // The point at which the object calls back: while the map sets the id on the drawing object,
    // while it sets it on the metadata, or while it reads the instance id.
    enum class Hook { DrawingPutId, MetaDataPutId, MetaDataInstanceIdRead };
    struct Row {
        const char* name;
        Hook hook;
        bool existingId;
        bool clearAll; // else unmap of the id being mapped
    };
    const Row rows[] = {
        {"drawing object, new id, clearAllMaps", Hook::DrawingPutId, false, true},
        {"drawing object, new id, unmap", Hook::DrawingPutId, false, false},
        {"drawing object, mapped id, clearAllMaps", Hook::DrawingPutId, true, true},
        {"drawing object, mapped id, unmap", Hook::DrawingPutId, true, false},
        {"metadata, new id, clearAllMaps", Hook::MetaDataPutId, false, true},
        {"metadata, new id, unmap", Hook::MetaDataPutId, false, false},
        {"metadata, id with a drawing object, clearAllMaps", Hook::MetaDataPutId, true, true},
        {"metadata, id with a drawing object, unmap", Hook::MetaDataPutId, true, false},
        {"metadata instance id read, clearAllMaps", Hook::MetaDataInstanceIdRead, false, true},
    };
    constexpr MarkupId id = 60;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ComPtr<IIdMap3> map = newIdMap();
        auto earlierDrawing = FakeDrawObject::make();
        auto earlierMetaData = metaDataWithInstanceId(TESSEL_INSTANCE_ID_PREFIX L"7");
        if (row.existingId) {
            ASSERT_EQ(S_OK, map->addDrawObjectMapping(id, earlierDrawing.Get()));
            // An occupied id accepts a second drawing object only if it has metadata, but accepts
            // metadata only if it has none. So the earlier metadata is added just for the drawing
            // object rows; in the metadata rows it would cause a refusal before the callback is
            // reached.
            if (row.hook == Hook::DrawingPutId) {
                ASSERT_EQ(S_OK, map->addMetaDataMapping(id, earlierMetaData.Get()));
            }
        }
        auto drawObject = FakeDrawObject::make();
        auto metaData = metaDataWithInstanceId(TESSEL_INSTANCE_ID_PREFIX L"8");
        // Copies clearAll out of the row and captures the rest by reference. The hook runs inside
        // the add call below, while map is still in scope.
        const auto comeBack = [&, clearAll = row.clearAll] {
            EXPECT_EQ(S_OK, clearAll ? map->clearAllMaps() : map->unmap(id));
        };
        HRESULT result = S_OK;
        switch (row.hook) {
        case Hook::DrawingPutId:
            drawObject->onPutId = comeBack;
            result = map->addDrawObjectMapping(id, drawObject.Get());
            break;
        case Hook::MetaDataPutId:
            metaData->onPutId = comeBack;
            result = map->addMetaDataMapping(id, metaData.Get());
            break;
        case Hook::MetaDataInstanceIdRead:
            metaData->onInstanceIdRead = comeBack;
            result = map->addMetaDataMapping(id, metaData.Get());
            break;
        }
        // The callback itself succeeded, so the failure reported here belongs to the outer call,
        // whose entry vanished under it.
        EXPECT_EQ(E_FAIL, result);
        ComPtr<IIdMapItem> foundDrawing;
        ComPtr<IMetaData2> foundMetaData;
        // E_INVALIDARG rather than E_FAIL: not even an empty entry may remain, so the outer call
        // must not create the entry again after the callback has removed it.
        EXPECT_EQ(E_INVALIDARG, map->getDrawObjectFromId(id, &foundDrawing));
        EXPECT_EQ(E_INVALIDARG, map->getMetaDataFromId(id, &foundMetaData));
        MarkupId indexed = 0;
        EXPECT_EQ(E_FAIL, map->getMarkupIdFromInstanceId(ScopedBstr(TESSEL_INSTANCE_ID_PREFIX L"8").get(), &indexed));
        // Instance id 7 was mapped only in the drawing object rows with an existing id. There this
        // shows that the callback removed its key; in the other rows it was not there to begin
        // with.
        EXPECT_EQ(E_FAIL, map->getMarkupIdFromInstanceId(ScopedBstr(TESSEL_INSTANCE_ID_PREFIX L"7").get(), &indexed));
        // Covers all four objects in every row. Those that the row did not map have kept their
        // single reference anyway.
        for (const ULONG references : {drawObject->references(), metaData->references(), earlierDrawing->references(),
                                       earlierMetaData->references()}) {
            EXPECT_EQ(1u, references);
        }
        // The id can be mapped afresh.
        EXPECT_TRUE(mapMarkup(map.Get(), id, metaData.Get()));
    }
}

} // namespace
