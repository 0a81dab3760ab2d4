// Creating, wrapping, deleting and restoring markups through the factory of Tessel.dll.
#include "FactoryFixture.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include <regex>

namespace tessel::test {
namespace {

using Microsoft::WRL::ComPtr;
using samplehost::ObservableKind;

// Follows a markup through the factory: it is created or wrapped around an existing instance,
// deleted into a delta, and restored from that delta onto another object. The tests compare result
// codes, the properties stored in the instance, the calls that reached the helper and the events
// that reached the listener. Switches on the helper make single steps fail, and ForeignMetaData
// plays a metadata object that the module did not make. A deletion that succeeds is followed by
// its undo, since an unused record would keep the module loaded when the base fixture tears down.
bool isStamp(const std::wstring& text)
{
    // regex_match needs the whole text to fit, so anything before or after the stamp fails. Only
    // the shape is checked: 2011-02-03T04:05:06.000 passes, and so would a month of 13, while
    // milliseconds other than 000 do not.
    return std::regex_match(text, std::wregex(L"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000"));
}

// Writes straight into the instance's container, past the module, to set up a record as the host
// would have saved it. Properties are found by name and category together, so _Version and
// _MarkupType need the category hidden, while History and Modified use the empty one.
void store(samplehost::SampleInstance& instance, const wchar_t* name, const wchar_t* value,
           const wchar_t* category = L"")
{
    instance.properties()->addProperty(new KVXToolkit::KVXProperty(name, value, category, L"string", L""), true);
}

// An IMetaData3 of somebody else's: it must never be written to as if it were the module's own.
class ForeignMetaData final : public IMetaData3 {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        // Answers for the public metadata interfaces and nothing else, so the object can be passed
        // wherever the factory accepts metadata but cannot pose as the module's own class.
        if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IMetaData2) ||
            InlineIsEqualGUID(riid, IID_IMetaData3)) {
            *ppv = static_cast<IMetaData3*>(this);
            // The pointer handed out carries a reference of its own, which the caller has to
            // release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++count; }
    // Does not delete at zero, because the tests keep these objects on the stack. The count is
    // there to be compared afterwards.
    STDMETHODIMP_(ULONG) Release() override { return --count; }
// Makes a getter and a setter for one text property. The getter returns the chosen answer and
// leaves the caller's BSTR alone, so even a success code such as S_FALSE comes without a text. The
// setter refuses, and both are counted.
#define TESSEL_FOREIGN_TEXT(name)           \
    STDMETHODIMP get_##name(BSTR*) override \
    {                                       \
        ++calls;                            \
        return answer;                      \
    }                                       \
    STDMETHODIMP put_##name(BSTR) override  \
    {                                       \
        ++calls;                            \
        return E_NOTIMPL;                   \
    }
    TESSEL_FOREIGN_TEXT(author)
    TESSEL_FOREIGN_TEXT(Label)
    TESSEL_FOREIGN_TEXT(Status)
    TESSEL_FOREIGN_TEXT(created)
    TESSEL_FOREIGN_TEXT(modified)
    TESSEL_FOREIGN_TEXT(view)
    TESSEL_FOREIGN_TEXT(Name)
    TESSEL_FOREIGN_TEXT(version)
    TESSEL_FOREIGN_TEXT(markupType)
    TESSEL_FOREIGN_TEXT(notes)
    TESSEL_FOREIGN_TEXT(displayType)
    TESSEL_FOREIGN_TEXT(mirrorText)
#undef TESSEL_FOREIGN_TEXT
    STDMETHODIMP get_history(BSTR*) override
    {
        // The two histories have no setter in the interface, so they stand outside the macro, but
        // they answer as the other texts do.
        ++calls;
        return answer;
    }
    STDMETHODIMP get_originalHistory(BSTR*) override
    {
        ++calls;
        return answer;
    }
    STDMETHODIMP get_instanceId(BSTR*) override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP get_instanceIdInt(LONG*) override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP get_nodes(VARIANT*) override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP get__Instance(VARIANT* value) override
    {
        ++calls;
        // Without an instance the caller's VARIANT stays as it was, and a deletion has nothing to
        // work on.
        if (!instance) {
            return E_NOTIMPL;
        }
        value->vt = VT_BYREF;
        value->byref = instance;
        return S_OK;
    }
    STDMETHODIMP get_Properties(INT, VARIANT*) override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP UpdateModified() override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP _FireDeletionEvent() override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP _FireCreationEvent() override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP _FireSelectionEvent() override
    {
        ++calls;
        return E_NOTIMPL;
    }
    STDMETHODIMP _FireModificationEvent() override
    {
        ++calls;
        return E_NOTIMPL;
    }

    // Starts at 1 for the test that owns the object, so a balanced call leaves it at 1.
    ULONG count = 1;
    // Goes up in every method except the three of IUnknown, so 0 proves that the module neither
    // read nor wrote the object.
    int calls = 0;
    // What every text getter answers, and the instance that _Instance hands out (none: E_NOTIMPL).
    HRESULT answer = E_NOTIMPL;
    // Held as TypedInstance so that the conversion to that base happens before the address becomes
    // a void pointer. A void pointer must be cast back to the very type it was made from.
    TypedInstance* instance = nullptr;
};

class MetaDataLifecycle : public FactoryFixture {};

TEST_F(MetaDataLifecycle, CreationChecksItsArgumentsFirst)
{
    VARIANT delta;
    VariantInit(&delta);
    ComPtr<IMetaData2> metaData;
    ScopedBstr id(TESSEL_INSTANCE_ID_PREFIX L"17");
    // The missing output pointers are reported first, with the id valid and the other texts null,
    // so E_POINTER can have no other cause.
    EXPECT_EQ(E_POINTER, factory->CreateMetaData(id.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, VARIANT_TRUE, &delta, nullptr));
    EXPECT_EQ(E_POINTER, factory->CreateMetaData(id.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, VARIANT_TRUE, nullptr, &metaData));
    // An empty id and a null id are both refused, as an instance cannot be stored without one.
    EXPECT_EQ(E_INVALIDARG, create(L"").result);
    EXPECT_EQ(E_INVALIDARG, factory->CreateMetaData(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, VARIANT_TRUE, &delta, &metaData));
    // Bad arguments are turned away before the helper hears of them, so no half-made instance can
    // be left.
    EXPECT_EQ(0, helper->createCalls());
    EXPECT_EQ(0, helper->markupTypeCalls());

    // This factory was never linked to a viewer or helper. Its arguments are good, so E_FAIL comes
    // from the missing link alone.
    ComPtr<IMetaDataFactory4> bare = TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory);
    EXPECT_EQ(E_FAIL, bare->CreateMetaData(id.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, VARIANT_TRUE, &delta, &metaData));
    EXPECT_EQ(E_FAIL, bare->UndoCreateMetaData(handle(nullptr)));
}

// Reads the new record back twice, through the getters and from the instance's own container, and
// counts what was announced.
TEST_F(MetaDataLifecycle, CreationWritesTheWholeRecordAndAnnouncesItOnce)
{
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"17");
    ASSERT_EQ(S_OK, creation.result);
    IMetaData2* metaData = creation.metaData.Get();
    EXPECT_EQ(L"Callout", helper->markupType());
    EXPECT_EQ(TESSEL_INSTANCE_ID_PREFIX L"17", helper->lastInstanceId());
    // The helper gets the whole id and, separately, the number behind the prefix: the id ending in
    // 17 gives the text 17.
    EXPECT_EQ(L"17", helper->lastInstanceNumber());

    EXPECT_EQ(L"Bo Author", read(metaData, &IMetaData2::get_author));
    EXPECT_EQ(L"Door width", read(metaData, &IMetaData2::get_Label));
    // No status was passed to the creation, so this text is the module's default.
    EXPECT_EQ(L"<None>", read(metaData, &IMetaData2::get_Status));
    EXPECT_EQ(L"older history\r\n", read(metaData, &IMetaData2::get_history));
    EXPECT_EQ(L"D-1", read(metaData, &IMetaData2::get_Name));
    EXPECT_EQ(L"Plan A", read(metaData, &IMetaData2::get_view));
    EXPECT_EQ(L"2.1", read(metaData, &IMetaData2::get_version));
    EXPECT_EQ(L"Callout", read(metaData, &IMetaData2::get_markupType));
    EXPECT_EQ(L"Rectangle Callout", read3(metaData, &IMetaData3::get_displayType));
    const std::wstring created = read(metaData, &IMetaData2::get_created);
    EXPECT_TRUE(isStamp(created));
    // Both properties must carry the same stamp. Two separate readings of the clock could differ
    // by a second and make this fail now and then.
    EXPECT_EQ(created, read(metaData, &IMetaData2::get_modified));
    ScopedBstr notes(L"untouched");
    // Notes that were never written count as absent, which is S_FALSE and not an error.
    EXPECT_EQ(S_FALSE, metaData->get_notes(notes.address()));

    samplehost::SampleInstance* instance = document.find(TESSEL_INSTANCE_ID_PREFIX L"17");
    ASSERT_TRUE(instance);
    // The parent and the id are looked up in the instance itself, under the empty category, where
    // the module must have stored them.
    const KVXToolkit::KVXProperty* parent = instance->properties()->findProperty(L"ParentId", L"");
    ASSERT_TRUE(parent);
    EXPECT_STREQ(TESSEL_INSTANCE_ID_PREFIX L"9", parent->value());
    const KVXToolkit::KVXProperty* id = instance->properties()->findProperty(L"InstanceId", L"");
    ASSERT_TRUE(id);
    EXPECT_STREQ(TESSEL_INSTANCE_ID_PREFIX L"17", id->value());

    EXPECT_EQ(1u, announced(kCreatedType));
    // Creation writes many properties, but they must not be announced one by one as modifications.
    EXPECT_EQ(0u, announced(kModifiedType));
}

TEST_F(MetaDataLifecycle, CommandDeltaCarriesTheHelpersUndoRecordOnlyWhenUndoable)
{
    Creation undoable = create(TESSEL_INSTANCE_ID_PREFIX L"1", true);
    ASSERT_EQ(S_OK, undoable.result);
    // An undoable creation gives the helper a place for its undo record, and the delta then
    // carries that record. The plain creation below passes null and leaves the delta empty.
    EXPECT_FALSE(helper->lastUndoSlotWasNull());
    EXPECT_EQ(VT_BYREF, undoable.delta.vt);
    EXPECT_NE(nullptr, undoable.delta.byref);
    EXPECT_EQ(1u, helper->undoRecords());

    Creation plain = create(TESSEL_INSTANCE_ID_PREFIX L"2", false);
    ASSERT_EQ(S_OK, plain.result);
    EXPECT_TRUE(helper->lastUndoSlotWasNull());
    EXPECT_EQ(VT_EMPTY, plain.delta.vt);

    // The pointer is the right one both times and just the type is wrong. VT_BYREF has to stand
    // alone; combined with VT_I4 it is refused as well, and the helper is not called.
    EXPECT_EQ(E_FAIL, factory->UndoCreateMetaData(handle(undoable.delta.byref, VT_I4)));
    EXPECT_EQ(E_FAIL, factory->UndoCreateMetaData(handle(undoable.delta.byref, VT_BYREF | VT_I4)));
    EXPECT_EQ(0, helper->undoCalls());
    EXPECT_EQ(S_OK, factory->UndoCreateMetaData(undoable.delta));
    EXPECT_EQ(1, helper->undoCalls());
    EXPECT_TRUE(helper->lastUndoDestroy());
    EXPECT_EQ(nullptr, document.find(TESSEL_INSTANCE_ID_PREFIX L"1"));
    // The record went with the first undo. The factory keeps no list of its own for creations and
    // returns what the helper says.
    EXPECT_EQ(E_INVALIDARG, factory->UndoCreateMetaData(undoable.delta)) << "the helper's answer is passed on";
}

TEST_F(MetaDataLifecycle, AuthorDefaultsToTheUserAndShortIdsHaveNoNumber)
{
    // A null author and, further down, an empty one both fall back to the current user.
    Creation creation = create(L"short-id", true, nullptr);
    ASSERT_EQ(S_OK, creation.result);
    EXPECT_EQ(kReviewer, read(creation.metaData.Get(), &IMetaData2::get_author));
    // An id too short to hold a number yields an empty text and the creation still succeeds.
    EXPECT_EQ(L"", helper->lastInstanceNumber());
    Creation empty = create(L"XXXXXXXXXXXXXXXXXXXXXX42", true, L"");
    ASSERT_EQ(S_OK, empty.result);
    EXPECT_EQ(kReviewer, read(empty.metaData.Get(), &IMetaData2::get_author));
    // The part in front of the number can be plain filler: with 42 behind it the helper receives
    // 42.
    EXPECT_EQ(L"42", helper->lastInstanceNumber());
}

// Creates through the two earlier interfaces of the same factory. The second version takes neither
// display type nor parent, and the third takes a parent but no display type.
TEST_F(MetaDataLifecycle, OlderVersionsLeaveOutDisplayTypeAndParent)
{
    ScopedBstr id2(TESSEL_INSTANCE_ID_PREFIX L"2");
    ScopedBstr id3(TESSEL_INSTANCE_ID_PREFIX L"3");
    ScopedBstr id4(TESSEL_INSTANCE_ID_PREFIX L"4");
    ScopedBstr parent(TESSEL_INSTANCE_ID_PREFIX L"1");
    VARIANT delta;
    ComPtr<IMetaData2> metaData;
    ComPtr<IMetaDataFactory2> version2;
    ComPtr<IMetaDataFactory3> version3;
    ASSERT_EQ(S_OK, factory.As(&version2));
    ASSERT_EQ(S_OK, factory.As(&version3));
    ASSERT_EQ(S_OK, version2->CreateMetaData(id2.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             VARIANT_FALSE, &delta, &metaData));
    // Taking the address of the ComPtr again releases the object of the previous call. The
    // instances stay in the document, where they are inspected below.
    ASSERT_EQ(S_OK, version3->CreateMetaData(id3.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             parent.get(), VARIANT_FALSE, &delta, &metaData));
    // An empty parent is treated like a missing one, so no ParentId is stored for instance 4.
    ASSERT_EQ(S_OK, version3->CreateMetaData(id4.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             ScopedBstr(L"").get(), VARIANT_FALSE, &delta, &metaData));
    struct Row {
        const wchar_t* id;
        bool hasParent;
    };
    for (const Row& row : {Row{TESSEL_INSTANCE_ID_PREFIX L"2", false}, Row{TESSEL_INSTANCE_ID_PREFIX L"3", true},
                           Row{TESSEL_INSTANCE_ID_PREFIX L"4", false}}) {
        samplehost::SampleInstance* instance = document.find(row.id);
        ASSERT_TRUE(instance);
        EXPECT_EQ(row.hasParent, instance->properties()->findProperty(L"ParentId", L"") != nullptr);
        // The display type differs from the parent here: the property exists in all three records,
        // with an empty value, so a reader finds it and gets no text.
        const KVXToolkit::KVXProperty* displayType = instance->properties()->findProperty(L"_DisplayType", L"hidden");
        ASSERT_TRUE(displayType) << "written from a null text";
        EXPECT_EQ(0u, displayType->value().chars());
    }
    EXPECT_EQ(3u, announced(kCreatedType));
}

TEST_F(MetaDataLifecycle, NoInstanceFromTheHelperIsAFailureWithAnEmptyDelta)
{
    // With no instance there is nothing to wrap, announce or undo. The delta must be empty
    // although an undoable creation was asked for, or the host would keep a step that undoes
    // nothing.
    helper->setCreateFails(true);
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"5", true);
    EXPECT_EQ(E_FAIL, creation.result);
    EXPECT_EQ(VT_EMPTY, creation.delta.vt);
    EXPECT_FALSE(creation.metaData);
    EXPECT_EQ(0u, listener.count());
}

// The announcement is the last step, so when it fails the instance and its metadata are already
// complete. The caller gets E_FAIL together with a usable object and has to look at the pointer as
// well as the result.
TEST_F(MetaDataLifecycle, AFailingAnnouncementStillHandsOutTheObject)
{
    helper->setAnswersDispatcher(false);
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"6", false);
    EXPECT_EQ(E_FAIL, creation.result);
    ASSERT_TRUE(creation.metaData);
    EXPECT_EQ(L"Door width", read(creation.metaData.Get(), &IMetaData2::get_Label));
}

TEST_F(MetaDataLifecycle, DeletionChecksItsArguments)
{
    VARIANT delta;
    VariantInit(&delta);
    EXPECT_EQ(E_INVALIDARG, factory->DeleteMetaData(nullptr, &delta));
    // The viewer is a live COM object but not metadata, so it is turned away like null.
    EXPECT_EQ(E_INVALIDARG, factory->DeleteMetaData(viewer->unknown(), &delta));
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"7");
    ASSERT_EQ(S_OK, creation.result);
    // Refused before anything is deleted, because without a delta the host could not bring the
    // markup back.
    EXPECT_EQ(E_INVALIDARG, factory->DeleteMetaData(creation.metaData.Get(), nullptr));
    EXPECT_EQ(0, helper->deleteCalls());

    ForeignMetaData foreign;
    // Neither the target nor the delta is the module's own. The counts below show that the refusal
    // made no call on the object and gave back any reference it took.
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(&foreign, handle(&foreign)));
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(nullptr, handle(&foreign)));
    EXPECT_EQ(0, foreign.calls);
    EXPECT_EQ(1u, foreign.count);
}

TEST_F(MetaDataLifecycle, AFailedDeletionHandsOutNoRecord)
{
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"8");
    ASSERT_EQ(S_OK, creation.result);
    helper->setDeleteFails(true);
    // Filled with some pointer on purpose: VT_EMPTY afterwards shows that the failed call cleared
    // the delta, so the host cannot take an old value for a record.
    VARIANT delta = handle(&creation);
    EXPECT_EQ(E_FAIL, factory->DeleteMetaData(creation.metaData.Get(), &delta));
    EXPECT_EQ(1, helper->deleteCalls());
    EXPECT_EQ(VT_EMPTY, delta.vt);
    EXPECT_NE(nullptr, document.find(TESSEL_INSTANCE_ID_PREFIX L"8"));

    // A foreign object with no instance to hand out. The deletion fails before the helper is
    // asked, so its call count stays at 1.
    ForeignMetaData unreadable;
    delta = handle(&creation);
    EXPECT_EQ(E_FAIL, factory->DeleteMetaData(&unreadable, &delta)) << "no instance to delete";
    EXPECT_EQ(VT_EMPTY, delta.vt);
    EXPECT_EQ(1, helper->deleteCalls());

    helper->setDeleteFails(false);
    ASSERT_EQ(S_OK, factory->DeleteMetaData(creation.metaData.Get(), &delta));
    ASSERT_EQ(VT_BYREF, delta.vt);
    // The record can go onto any object of the module that has an instance, here one from a fresh
    // creation with the same id.
    Creation revived = create(TESSEL_INSTANCE_ID_PREFIX L"8");
    ASSERT_EQ(S_OK, revived.result);
    EXPECT_EQ(S_OK, factory->UndoDeleteMetaData(revived.metaData.Get(), delta));
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(revived.metaData.Get(), delta)) << "a record is used once";
    // The address is valid memory but no token, so a delta is judged by what was issued and not by
    // whether it can be read.
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(revived.metaData.Get(), handle(&delta)))
        << "a pointer that was never issued";
}

TEST_F(MetaDataLifecycle, ASnapshotReadOutOfMemoryDeletesNothing)
{
    struct Row {
        HRESULT answer;
        HRESULT expected;
        bool deleted;
    };
    // A property that is simply absent leaves its field empty; one that cannot be read for want
    // of memory would be lost by the undo, so the deletion fails as a whole.
    const Row rows[] = {{E_OUTOFMEMORY, E_OUTOFMEMORY, false}, {E_FAIL, S_OK, true}, {S_FALSE, S_OK, true}};
    int number = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        // The number is raised before use, so the rows get the ids ending in 51, 52 and 53 and
        // cannot meet each other's instances.
        const std::wstring id = TESSEL_INSTANCE_ID_PREFIX L"" + std::to_wstring(++number);
        samplehost::SampleInstance& instance = document.add(ObservableKind::LegacyInstance, id);
        ForeignMetaData scarce;
        scarce.answer = row.answer;
        // With an instance to hand out, a foreign object can be deleted through the factory, which
        // lets the test choose the answer of its text getters.
        scarce.instance = &instance;
        VARIANT delta;
        VariantInit(&delta);
        EXPECT_EQ(row.expected, factory->DeleteMetaData(&scarce, &delta));
        EXPECT_EQ(row.deleted, document.find(id) == nullptr);
        EXPECT_EQ(row.deleted ? VT_BYREF : VT_EMPTY, delta.vt);
        // A successful row leaves a record that holds the module, so it is spent here on a new
        // markup.
        if (row.deleted) {
            Creation revived = create(id.c_str());
            ASSERT_EQ(S_OK, revived.result);
            EXPECT_EQ(S_OK, factory->UndoDeleteMetaData(revived.metaData.Get(), delta)) << "the record frees";
        }
    }
}

// Collects fourteen texts, deletes the markup, restores it onto a newly wrapped instance and
// expects the same fourteen texts.
TEST_F(MetaDataLifecycle, RoundTripRestoresTheWholeRecord)
{
    Creation creation = create(TESSEL_INSTANCE_ID_PREFIX L"21");
    ASSERT_EQ(S_OK, creation.result);
    ComPtr<IMetaData3> original;
    ASSERT_EQ(S_OK, creation.metaData.As(&original));
    // These values differ from those a creation writes, so defaults cannot pass for restored ones.
    // Modified is set last, so whatever the other setters do to the stamp is overwritten.
    ASSERT_EQ(S_OK, original->put_Status(ScopedBstr(L"Question").get()));
    ASSERT_EQ(S_OK, original->put_notes(ScopedBstr(L"[Ada]\r\nwhy this width?").get()));
    ASSERT_EQ(S_OK, original->put_mirrorText(ScopedBstr(L"mirrored").get()));
    ASSERT_EQ(S_OK, original->put_modified(ScopedBstr(L"2011-02-03T04:05:06.000").get()));

    using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);
    // The order matters further down: get_modified is at index 10, counted from 0, and before[10]
    // is compared with the stamp set above.
    const Getter getters[] = {&IMetaData3::get_author,     &IMetaData3::get_Label,          &IMetaData3::get_Status,
                              &IMetaData3::get_Name,       &IMetaData3::get_view,           &IMetaData3::get_version,
                              &IMetaData3::get_markupType, &IMetaData3::get_displayType,    &IMetaData3::get_mirrorText,
                              &IMetaData3::get_created,    &IMetaData3::get_modified,       &IMetaData3::get_history,
                              &IMetaData3::get_notes,      &IMetaData3::get_originalHistory};
    std::vector<std::wstring> before;
    for (Getter getter : getters) {
        // The result is not checked. A property that cannot be read gives an empty text and has to
        // give the same after the restore.
        ScopedBstr value;
        (original.Get()->*getter)(value.receive());
        before.push_back(text(value.get()));
    }

    VARIANT delta;
    VariantInit(&delta);
    ASSERT_EQ(S_OK, factory->DeleteMetaData(original.Get(), &delta));
    EXPECT_EQ(nullptr, document.find(TESSEL_INSTANCE_ID_PREFIX L"21"));
    // Lets go of both references to the deleted object, so the record alone can carry the old
    // values over.
    original.Reset();
    creation.metaData.Reset();

    // The host brings the instance back as it was saved, and wraps it.
    samplehost::SampleInstance& revived = document.add(ObservableKind::LegacyInstance, TESSEL_INSTANCE_ID_PREFIX L"21");
    // Differs from the history of the deleted markup, so the undo has to replace it for the
    // comparison to hold.
    store(revived, L"History", L"as saved");
    ComPtr<IMetaData2> wrapped;
    ASSERT_EQ(S_OK, factory->CreateMetaDataFromInstance(handle(&revived), ScopedBstr(L"page 1").get(), &wrapped));
    // Counted after the wrapping, so just the undo is measured.
    const std::size_t announcementsBefore = listener.count();
    ASSERT_EQ(S_OK, factory->UndoDeleteMetaData(wrapped.Get(), delta));
    EXPECT_EQ(announcementsBefore, listener.count()) << "a restore announces nothing";

    ComPtr<IMetaData3> restored;
    ASSERT_EQ(S_OK, wrapped.As(&restored));
    for (std::size_t index = 0; index < std::size(getters); ++index) {
        // Called through a copy: GCC 12's undefined-behaviour checks of a call through an
        // element of an array of member functions read the index uninitialized.
        const Getter getter = getters[index];
        ScopedBstr value;
        (restored.Get()->*getter)(value.receive());
        EXPECT_EQ(before[index], text(value.get())) << "getter " << index;
    }
    // Makes sure that the collected texts held real values; a list of empty ones would have
    // matched too.
    EXPECT_EQ(L"2011-02-03T04:05:06.000", before[10]);
    EXPECT_EQ(E_INVALIDARG, factory->UndoDeleteMetaData(wrapped.Get(), delta)) << "a delta is used once";
}

TEST_F(MetaDataLifecycle, WrappingChecksItsArguments)
{
    samplehost::SampleInstance& instance =
        document.add(ObservableKind::LegacyInstance, TESSEL_INSTANCE_ID_PREFIX L"30");
    // Gives the instance what wrapping needs, so each refusal below is due to the argument that
    // was changed.
    store(instance, L"History", L"h");
    ComPtr<IMetaData2> wrapped;
    // The text beside the instance is required: empty and null are both refused.
    EXPECT_EQ(E_INVALIDARG, factory->CreateMetaDataFromInstance(handle(&instance), ScopedBstr(L"").get(), &wrapped));
    EXPECT_EQ(E_INVALIDARG, factory->CreateMetaDataFromInstance(handle(&instance), nullptr, &wrapped));
    EXPECT_EQ(E_INVALIDARG, factory->CreateMetaDataFromInstance(handle(&instance, VT_BYREF | VT_I4),
                                                                ScopedBstr(L"p").get(), &wrapped));
    EXPECT_EQ(E_POINTER, factory->CreateMetaDataFromInstance(handle(&instance), ScopedBstr(L"p").get(), nullptr));

    samplehost::SampleInstance& bare = document.add(ObservableKind::LegacyInstance, TESSEL_INSTANCE_ID_PREFIX L"31");
    // The arguments are in order, but the instance has no properties at all. None of the calls in
    // this test may hand out an object, which the null pointer below confirms.
    EXPECT_EQ(E_FAIL, factory->CreateMetaDataFromInstance(handle(&bare), ScopedBstr(L"p").get(), &wrapped));
    EXPECT_FALSE(wrapped);
}

// Wraps records of different versions and kinds and looks in the container for what the wrapping
// added or left alone.
TEST_F(MetaDataLifecycle, WrappingBringsOlderRecordsUpToDate)
{
    struct Row {
        const char* name;
        ObservableKind kind;
        const wchar_t* version;
        const wchar_t* markupType;   // null: none stored
        const wchar_t* expectedType; // null: none afterwards
        bool expectInstanceId;
    };
    // A 1.0 record with a missing or empty type becomes a Cloud, while a type that is there is
    // kept. In a 2.1 record a missing type stays missing. The content element is the one row that
    // gets no InstanceId copy.
    const Row rows[] = {
        {"1.0 without type", ObservableKind::LegacyInstance, L"1.0", nullptr, L"Cloud", true},
        {"1.0 with empty type", ObservableKind::LegacyInstance, L"1.0", L"", L"Cloud", true},
        {"1.0 with a type", ObservableKind::LegacyStoredInstance, L"1.0", L"Callout", L"Callout", true},
        {"2.1 without type", ObservableKind::LegacyInstance, L"2.1", nullptr, nullptr, true},
        {"content element", ObservableKind::ContentElement, L"2.1", L"Text", L"Text", false},
    };
    int number = 40;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring id = TESSEL_INSTANCE_ID_PREFIX L"" + std::to_wstring(++number);
        samplehost::SampleInstance& instance = document.add(row.kind, id);
        store(instance, L"History", L"kept history");
        store(instance, L"Modified", L"2001-01-01T01:01:01.000");
        store(instance, L"_Version", row.version, L"hidden");
        // Null leaves the property out altogether, which is not the same as storing an empty text;
        // the first two rows need both cases.
        if (row.markupType) {
            store(instance, L"_MarkupType", row.markupType, L"hidden");
        }
        ComPtr<IMetaData2> wrapped;
        ASSERT_EQ(S_OK, factory->CreateMetaDataFromInstance(handle(&instance), ScopedBstr(L"p").get(), &wrapped));
        // Read from the container, since a getter could supply a type that was never stored.
        const KVXToolkit::KVXProperty* type = instance.properties()->findProperty(L"_MarkupType", L"hidden");
        if (row.expectedType) {
            ASSERT_TRUE(type);
            EXPECT_STREQ(row.expectedType, type->value());
        } else {
            EXPECT_EQ(nullptr, type);
        }
        const KVXToolkit::KVXProperty* copiedId = instance.properties()->findProperty(L"InstanceId", L"");
        EXPECT_EQ(row.expectInstanceId, copiedId != nullptr);
        if (copiedId) {
            // The copy has to equal the full id of the instance, prefix included: the first row's
            // ends in 41.
            EXPECT_STREQ(id.c_str(), copiedId->value());
        }
        ScopedBstr original;
        EXPECT_EQ(S_OK, wrapped->get_originalHistory(original.receive()));
        // The history found at the time of wrapping is what the object gives as its original one.
        EXPECT_STREQ(L"kept history", original.get());
        ScopedBstr notes(L"untouched");
        EXPECT_EQ(S_FALSE, wrapped->get_notes(notes.address()));
        // Bringing a record up to date is not an edit by a user, so the old stamp has to survive
        // the properties added.
        EXPECT_EQ(L"2001-01-01T01:01:01.000", read(wrapped.Get(), &IMetaData2::get_modified));
    }
    EXPECT_EQ(0u, listener.count()) << "wrapping announces nothing";
    // Wrapping uses the instance it is given and must not ask the helper for another.
    EXPECT_EQ(0, helper->createCalls());
}

} // namespace
} // namespace tessel::test
