// The sample helper as the factory meets it: instances made in its document
// over real toolkit objects, undo records it recognises, and its live count.
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"

#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXString.h"

#include <gtest/gtest.h>

#include <memory>

using samplehost::ObservableKind;
using samplehost::SampleDocument;
using samplehost::SampleTypedInstanceHelper;

namespace {

// Exercises a sample helper that creates, deletes and undoes instances inside a document. The
// fixture hands the helper its document before each test, and create() passes a fixed id and
// number with the caller's undo slot. A non-null slot receives a record that undoCreateInstance()
// uses up later, so the tests follow the document's contents and the number of records side by
// side. Switches on the helper force failures or take answers away, and the last test follows each
// kind of observable down to the property container with the instance id.
constexpr wchar_t instanceId[] = L"__Markup_Instance_Id__2147483647";
// These are the digits that end instanceId; the helper receives both texts separately.
constexpr wchar_t instanceNumber[] = L"2147483647";

class SampleTypedInstanceHelperTest : public testing::Test {
protected:
    void SetUp() override { helper->setDocument(&document); }

    TypedInstance* create(void** undoSlot)
    {
        return helper->createInstance(KVXCore::KVXString(instanceId), KVXCore::KVXString(instanceNumber), undoSlot);
    }

    // The helper works on this document through a pointer. Members are destroyed in reverse order,
    // so being declared first keeps the document alive until the helper is gone.
    SampleDocument document;
    std::unique_ptr<SampleTypedInstanceHelper> helper = std::make_unique<SampleTypedInstanceHelper>();
};

TEST_F(SampleTypedInstanceHelperTest, LiveCountFollowsDeletionThroughTheContract)
{
    // The fixture's own helper is already counted, so the test compares with a starting value and
    // not with zero.
    const int start = SampleTypedInstanceHelper::liveCount();
    TypedInstanceHelper* owned = new SampleTypedInstanceHelper();
    EXPECT_EQ(SampleTypedInstanceHelper::liveCount(), start + 1);
    // The pointer has the contract's type, so the count falls only if the destructor is virtual
    // and reaches the sample class.
    delete owned;
    EXPECT_EQ(SampleTypedInstanceHelper::liveCount(), start);
}

TEST_F(SampleTypedInstanceHelperTest, RecordsWhatCreateInstanceWasGiven)
{
    void* record = nullptr;
    ASSERT_NE(create(&record), nullptr);
    EXPECT_EQ(helper->lastInstanceId(), instanceId);
    EXPECT_EQ(helper->lastInstanceNumber(), instanceNumber);
    EXPECT_FALSE(helper->lastUndoSlotWasNull());
    EXPECT_NE(record, nullptr);

    ASSERT_NE(create(nullptr), nullptr);
    EXPECT_TRUE(helper->lastUndoSlotWasNull());
    EXPECT_EQ(helper->createCalls(), 2);
    // Two instances but one record: a call with a null slot still creates its instance and keeps
    // nothing to undo it by.
    EXPECT_EQ(helper->undoRecords(), 1u);
    EXPECT_EQ(document.size(), 2u);
}

TEST_F(SampleTypedInstanceHelperTest, CreatesNothingWithoutADocumentOrWhenToldToFail)
{
    SampleTypedInstanceHelper homeless;
    void* record = nullptr;
    EXPECT_EQ(homeless.createInstance(KVXCore::KVXString(instanceId), KVXCore::KVXString(instanceNumber), &record),
              nullptr);
    EXPECT_EQ(homeless.lastInstanceId(), instanceId) << "the call is recorded all the same";

    helper->setCreateFails(true);
    EXPECT_EQ(create(&record), nullptr);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(helper->undoRecords(), 0u);
    EXPECT_EQ(document.size(), 0u);
}

TEST_F(SampleTypedInstanceHelperTest, UndoRecordRemovesItsInstanceOnce)
{
    void* record = nullptr;
    TypedInstance* undone = create(&record);
    TypedInstance* kept = create(nullptr);
    // Its address is a valid pointer that the helper never gave out, so it stands for a record
    // from elsewhere.
    int foreign = 0;

    EXPECT_EQ(helper->undoCreateInstance(&foreign, true), E_INVALIDARG);
    EXPECT_EQ(helper->undoCreateInstance(nullptr, true), E_INVALIDARG);
    EXPECT_EQ(document.size(), 2u);

    EXPECT_EQ(helper->undoCreateInstance(record, true), S_OK);
    EXPECT_TRUE(helper->lastUndoDestroy());
    EXPECT_FALSE(document.contains(undone));
    EXPECT_TRUE(document.contains(kept));
    EXPECT_EQ(helper->undoRecords(), 0u);

    EXPECT_EQ(helper->undoCreateInstance(record, true), E_INVALIDARG) << "a record is used up by its undo";
    EXPECT_TRUE(document.contains(kept));
}

TEST_F(SampleTypedInstanceHelperTest, DeleteInstanceRemovesOnlyItsOwn)
{
    void* record = nullptr;
    TypedInstance* created = create(&record);
    SampleDocument elsewhere;
    // The stranger has the same id as the helper's own instance, so refusing it means telling
    // instances apart by more than the id.
    TypedInstance* stranger = &elsewhere.add(ObservableKind::LegacyInstance, instanceId);

    helper->setDeleteFails(true);
    EXPECT_EQ(helper->deleteInstance(created), E_FAIL);
    EXPECT_TRUE(document.contains(created));

    helper->setDeleteFails(false);
    EXPECT_EQ(helper->deleteInstance(stranger), E_INVALIDARG);
    EXPECT_EQ(helper->deleteInstance(nullptr), E_INVALIDARG);
    EXPECT_TRUE(elsewhere.contains(stranger));
    EXPECT_EQ(helper->deleteInstance(created), S_OK);
    EXPECT_EQ(document.size(), 0u);
    EXPECT_EQ(helper->deleteInstance(created), E_INVALIDARG);

    // This instance has the id of the deleted one. The old record still answers S_OK, but an undo
    // that searched by id would remove this instance by mistake.
    TypedInstance* later = create(nullptr);
    EXPECT_EQ(helper->undoCreateInstance(record, true), S_OK) << "the record of a deleted instance is still known";
    EXPECT_TRUE(document.contains(later)) << "and takes nothing else with it";
}

TEST_F(SampleTypedInstanceHelperTest, MessagingAnswersCanBeTakenAway)
{
    EXPECT_EQ(helper->messageDispatcher(), &helper->dispatcher());
    EXPECT_EQ(helper->messageSource(), &helper->source());
    helper->setAnswersDispatcher(false);
    helper->setAnswersSource(false);
    EXPECT_EQ(helper->messageDispatcher(), nullptr);
    EXPECT_EQ(helper->messageSource(), nullptr);

    // The switch only affects messageSource(); source() still reaches the object, which goes on
    // answering.
    helper->source().setText(L"Sheet 3");
    KVXCore::KVXString text;
    helper->source().describe(text);
    EXPECT_TRUE(text == L"Sheet 3");
}

TEST_F(SampleTypedInstanceHelperTest, SetMarkupTypeKeepsTheLastText)
{
    BSTR cloud = SysAllocString(L"Cloud");
    EXPECT_EQ(helper->setMarkupType(cloud), S_OK);
    // Freed before markupType() is read, so the helper must have copied the text.
    SysFreeString(cloud);
    EXPECT_EQ(helper->markupType(), L"Cloud");
    EXPECT_EQ(helper->setMarkupType(nullptr), S_OK);
    EXPECT_EQ(helper->markupType(), L"");
    EXPECT_EQ(helper->markupTypeCalls(), 2);
}

// The adapter of each kind reaches the instance's own container, which carries the instance id.
TEST_F(SampleTypedInstanceHelperTest, EachKindOfObservableWrapsRealToolkitObjects)
{
    const ObservableKind kinds[] = {ObservableKind::ContentElement, ObservableKind::ContentInstance,
                                    ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance,
                                    ObservableKind::None};
    for (const ObservableKind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        helper->setObservableKind(kind);
        // The cast down is unchecked and relies on this helper making only SampleInstance objects.
        auto* instance = static_cast<samplehost::SampleInstance*>(create(nullptr));
        ASSERT_NE(instance, nullptr);
        ObjectFramework::Observable* observable = instance->observable();
        KVXToolkit::KVXPropertyContainer* container = nullptr;
        switch (kind) {
        case ObservableKind::ContentElement: {
            // dynamic_cast gives null when the observable is of another adapter class, so each
            // case checks the run-time type before following the adapter's pointers to a
            // container.
            auto* adapter = dynamic_cast<ObjectFramework::ObservableContentElement*>(observable);
            ASSERT_NE(adapter, nullptr);
            container = adapter->element;
            break;
        }
        case ObservableKind::ContentInstance: {
            auto* adapter = dynamic_cast<ObjectFramework::ObservableInstance*>(observable);
            ASSERT_NE(adapter, nullptr);
            ASSERT_NE(adapter->instance, nullptr);
            container = adapter->instance->element();
            break;
        }
        case ObservableKind::LegacyInstance: {
            auto* adapter = dynamic_cast<ObjectFramework::ObservableLegacyInstance*>(observable);
            ASSERT_NE(adapter, nullptr);
            EXPECT_EQ(dynamic_cast<ObjectFramework::ObservableLegacyStoredInstance*>(observable), nullptr);
            container = adapter->instance;
            break;
        }
        case ObservableKind::LegacyStoredInstance: {
            auto* adapter = dynamic_cast<ObjectFramework::ObservableLegacyStoredInstance*>(observable);
            ASSERT_NE(adapter, nullptr);
            EXPECT_NE(adapter->definition, nullptr);
            EXPECT_EQ(adapter->definition, instance->definition());
            container = adapter->instance;
            break;
        }
        // Without an observable there is no container to compare; continue leaves the switch and
        // goes to the next kind, past the checks below.
        case ObservableKind::None:
            EXPECT_EQ(observable, nullptr);
            EXPECT_EQ(instance->properties(), nullptr);
            continue;
        }
        ASSERT_NE(container, nullptr);
        // The adapter and the instance must lead to one and the same container, not to two with
        // equal ids.
        EXPECT_EQ(container, instance->properties());
        EXPECT_TRUE(container->id() == instanceId);
    }
}

} // namespace
