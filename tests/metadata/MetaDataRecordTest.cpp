// Reading and writing the markup record through the metadata object's accessors.
#include "MetaDataFixture.h"

#include "metadata/MarkupRecord.h"

#include "contracts/kvx/KVXObjectDefinition.h"

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace tessel::test {
namespace {

using samplehost::ObservableKind;

// Drives the markup record through the metadata object's getters and putters and through the
// lower-level record writer, then checks three effects: the stored text, the Modified stamp and
// the events the listener received. Some putters touch the record, which means they stamp Modified
// and announce a modification, while others change only their own property; several tests store an
// old Modified first so that either outcome is visible. Binding comes before any access, and an
// unbound object answers with failures. The last test sends a record through deletion and undo by
// way of the factory. The list below leaves out None, because writes to an instance of that kind
// fail.
constexpr ObservableKind kAllKinds[] = {ObservableKind::ContentElement, ObservableKind::ContentInstance,
                                        ObservableKind::LegacyInstance, ObservableKind::LegacyStoredInstance};

const char* kindName(ObservableKind kind)
{
    switch (kind) {
    case ObservableKind::ContentElement:
        return "content element";
    case ObservableKind::ContentInstance:
        return "content instance";
    case ObservableKind::LegacyInstance:
        return "legacy instance";
    case ObservableKind::LegacyStoredInstance:
        return "stored legacy instance";
    case ObservableKind::None:
        return "no observable";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new enumerator is not handled.
    return "?";
}

bool isStamp(const std::wstring& text)
{
    // regex_match has to cover the whole text, so anything before or after the stamp fails. This
    // tests the shape only, with digits in their places and the milliseconds fixed at 000, and not
    // whether the date exists.
    return std::regex_match(text, std::wregex(L"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000"));
}

class MetaDataRecord : public MetaDataFixture {};

TEST_F(MetaDataRecord, TouchingPutWritesStampsAndAnnouncesOnEveryKind)
{
    for (ObservableKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        // The listener keeps counting from one kind to the next, so each round compares against
        // the count at its start.
        const std::size_t before = announced(kModifiedType);
        samplehost::SampleInstance& instance = bind(kind);
        // An old stamp is stored first, so that the later comparison proves it was replaced and
        // not merely present.
        store(instance, L"Modified", L"2000-01-01T00:00:00.000", L"", L"timeInstant");

        ASSERT_EQ(S_OK, metaData->put_Label(ScopedBstr(L"first").get()));
        // The second put must replace the first text instead of adding another Label, and it
        // announces again, which makes two events per round.
        ASSERT_EQ(S_OK, metaData->put_Label(ScopedBstr(L"second").get()));
        EXPECT_EQ(L"second", read(&IMetaData3::get_Label));
        const std::wstring modified = read(&IMetaData3::get_modified);
        EXPECT_TRUE(isStamp(modified)) << std::string(modified.begin(), modified.end());
        EXPECT_NE(L"2000-01-01T00:00:00.000", modified);
        EXPECT_EQ(before + 2, announced(kModifiedType));
    }
}

TEST_F(MetaDataRecord, SilentPutChangesOnlyItsProperty)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::LegacyInstance);
    store(instance, L"Modified", L"2000-01-01T00:00:00.000", L"", L"timeInstant");
    // These two putters neither stamp nor announce: the stored stamp from 2000 has to survive both
    // and the listener has to stay empty.
    ASSERT_EQ(S_OK, metaData->put_displayType(ScopedBstr(L"Rectangle").get()));
    ASSERT_EQ(S_OK, metaData->put_mirrorText(ScopedBstr(L"mirror").get()));
    EXPECT_EQ(L"Rectangle", read(&IMetaData3::get_displayType));
    EXPECT_EQ(L"mirror", read(&IMetaData3::get_mirrorText));
    EXPECT_EQ(L"2000-01-01T00:00:00.000", read(&IMetaData3::get_modified));
    EXPECT_EQ(0u, listener.count());
}

TEST_F(MetaDataRecord, ModifiedPutKeepsTheGivenTextAndAnnounces)
{
    bind(ObservableKind::ContentElement);
    // The given text must win over the automatic stamp: a put of modified announces once but does
    // not overwrite its argument with the current time.
    ASSERT_EQ(S_OK, metaData->put_modified(ScopedBstr(L"2010-01-11T08:46:12.000").get()));
    EXPECT_EQ(L"2010-01-11T08:46:12.000", read(&IMetaData3::get_modified));
    EXPECT_EQ(1u, announced(kModifiedType));

    // Created is an ordinary touching field in this respect: its own text is kept as given, while
    // Modified moves on from the 2010 value.
    ASSERT_EQ(S_OK, metaData->put_created(ScopedBstr(L"2009-05-05T05:05:05.000").get()));
    EXPECT_EQ(L"2009-05-05T05:05:05.000", read(&IMetaData3::get_created));
    EXPECT_NE(L"2010-01-11T08:46:12.000", read(&IMetaData3::get_modified)) << "a put of created stamps Modified";
}

TEST_F(MetaDataRecord, WritesWithoutTouchLeaveModifiedAlone)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::LegacyInstance);
    store(instance, L"Modified", L"2000-01-01T00:00:00.000", L"", L"timeInstant");
    // Written straight to the record, Label changes without a stamp or an event; the same change
    // through put_Label would cause both.
    EXPECT_EQ(S_OK, record().writeProperty(L"Label", L"x", L"", L"string", RecordWrite::Store));
    EXPECT_EQ(L"2000-01-01T00:00:00.000", read(&IMetaData3::get_modified));
    EXPECT_EQ(0u, listener.count());
}

TEST_F(MetaDataRecord, HiddenNamesAreFoundOnlyUnderHidden)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::LegacyInstance);
    // Stored without the hidden category, this entry must stay invisible to get_view, which looks
    // for the name under hidden.
    store(instance, L"_view", L"plan", L"");
    store(instance, L"Label", L"plain");
    ScopedBstr value(L"untouched");
    EXPECT_EQ(E_FAIL, metaData->get_view(value.address()));
    // The text set beforehand shows that a failing getter does not write to its out parameter.
    EXPECT_STREQ(L"untouched", value.get());
    store(instance, L"_view", L"sheet", L"hidden");
    // Both _view entries exist now, and the hidden one answers: "sheet", not "plan".
    EXPECT_EQ(L"sheet", read(&IMetaData3::get_view));
}

TEST_F(MetaDataRecord, ReadsFailOnAnEmptyContainerAndWithoutInstance)
{
    bind(ObservableKind::ContentInstance);
    ScopedBstr value(L"untouched");
    EXPECT_EQ(E_FAIL, metaData->get_author(value.address()));
    EXPECT_STREQ(L"untouched", value.get());
    // A null out pointer is told apart from a missing property, E_POINTER against E_FAIL, even
    // while the container is empty.
    EXPECT_EQ(E_POINTER, metaData->get_author(nullptr));

    Microsoft::WRL::ComPtr<IMetaData3> unbound = newMetaData();
    EXPECT_EQ(E_FAIL, unbound->get_Label(value.address()));
    EXPECT_EQ(E_FAIL, unbound->put_Label(value.get()));
    EXPECT_EQ(E_FAIL, unbound->UpdateModified());
}

TEST_F(MetaDataRecord, WriteToAnObservableOfNoHandledKindFails)
{
    bind(ObservableKind::None);
    EXPECT_EQ(E_FAIL, metaData->put_displayType(ScopedBstr(L"Text").get()));
    // put_Label normally announces, so the listener's count of zero also shows that a failed write
    // sends no event.
    EXPECT_EQ(E_FAIL, metaData->put_Label(ScopedBstr(L"x").get()));
    EXPECT_EQ(0u, listener.count());
}

TEST_F(MetaDataRecord, BindingTakesOnlyAPlainHandle)
{
    samplehost::SampleInstance& instance = document.add(ObservableKind::LegacyInstance, L"id");
    metaData = newMetaData();
    // A by-reference integer carries the VT_BYREF bit as well, so the type has to match as a whole
    // and not just contain that flag.
    EXPECT_EQ(E_FAIL, record().bindInstance(handle(&instance, VT_BYREF | VT_I4)));
    VARIANT back;
    ASSERT_EQ(S_OK, metaData->get__Instance(&back));
    EXPECT_EQ(VT_BYREF, back.vt);
    // After the refused binding the object is still unbound, and it reports this as success with a
    // null reference, not as an error.
    EXPECT_EQ(nullptr, back.byref);

    ASSERT_EQ(S_OK, record().bindInstance(handle(&instance)));
    ASSERT_EQ(S_OK, metaData->get__Instance(&back));
    EXPECT_EQ(VT_BYREF, back.vt);
    EXPECT_EQ(&instance, back.byref);
    EXPECT_EQ(S_OK, record().bindInstance(back)) << "the handle given out is accepted again";
    EXPECT_EQ(E_POINTER, metaData->get__Instance(nullptr));
}

TEST_F(MetaDataRecord, InstanceIdComesFromTheLegacyInstancesIdentifier)
{
    struct Row {
        const wchar_t* identifier;
        ObservableKind kind;
        HRESULT idResult;
        HRESULT numberResult;
        LONG number;
    };
    // The identifier and its number succeed separately: any identifier of a legacy instance is
    // returned, but the number must be positive, so "0", "-5" and an empty rest fail. The row
    // ending in "77x" shows that text after the digits is ignored. The other kinds give neither.
    const Row rows[] = {
        {TESSEL_INSTANCE_ID_PREFIX L"42", ObservableKind::LegacyInstance, S_OK, S_OK, 42},
        {TESSEL_INSTANCE_ID_PREFIX L"42", ObservableKind::LegacyStoredInstance, S_OK, S_OK, 42},
        {TESSEL_INSTANCE_ID_PREFIX L"0", ObservableKind::LegacyInstance, S_OK, E_FAIL, 0},
        {TESSEL_INSTANCE_ID_PREFIX L"-5", ObservableKind::LegacyInstance, S_OK, E_FAIL, 0},
        {TESSEL_INSTANCE_ID_PREFIX L"", ObservableKind::LegacyInstance, S_OK, E_FAIL, 0},
        {L"XXXXXXXXXXXXXXXXXXXXXX 77x", ObservableKind::LegacyInstance, S_OK, S_OK, 77},
        {TESSEL_INSTANCE_ID_PREFIX L"42", ObservableKind::ContentElement, E_FAIL, E_FAIL, 0},
        {TESSEL_INSTANCE_ID_PREFIX L"42", ObservableKind::ContentInstance, E_FAIL, E_FAIL, 0},
        {TESSEL_INSTANCE_ID_PREFIX L"42", ObservableKind::None, E_FAIL, E_FAIL, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << kindName(row.kind) << " "
                                        << std::string(row.identifier, row.identifier + wcslen(row.identifier)));
        bind(row.kind, row.identifier);
        ScopedBstr identifier;
        EXPECT_EQ(row.idResult, metaData->get_instanceId(identifier.receive()));
        if (row.idResult == S_OK) {
            EXPECT_STREQ(row.identifier, identifier.get());
        }
        LONG number = -1;
        EXPECT_EQ(row.numberResult, metaData->get_instanceIdInt(&number));
        // On failure the number must keep the -1 set above; the 0 in the failing rows is never
        // compared.
        EXPECT_EQ(row.numberResult == S_OK ? row.number : -1, number);
    }
    // The object is still bound to the last row's instance, of kind None, for which get_instanceId
    // fails with a valid pointer too.
    EXPECT_EQ(E_FAIL, metaData->get_instanceId(nullptr));
    EXPECT_EQ(E_POINTER, metaData->get_instanceIdInt(nullptr));
}

TEST_F(MetaDataRecord, EventsGoThroughTheFactory)
{
    bind(ObservableKind::LegacyInstance);
    EXPECT_EQ(S_OK, metaData->_FireCreationEvent());
    EXPECT_EQ(S_OK, metaData->_FireModificationEvent());
    EXPECT_EQ(S_OK, metaData->_FireDeletionEvent());
    EXPECT_EQ(S_OK, metaData->_FireSelectionEvent());
    // The listener's types are compared as a sequence, so this list has to follow the order of the
    // four calls above.
    const std::vector<unsigned long long> expected{kCreatedType, kModifiedType, kDeletedType, kPickedType};
    EXPECT_EQ(expected, listener.types());
    ScopedBstr modified;
    // Nothing was ever stored in this instance, so a readable Modified could only come from one of
    // the events. Firing a modification event announces but does not stamp, unlike a touching put.
    EXPECT_EQ(E_FAIL, metaData->get_modified(modified.receive())) << "events touch no record property";
}

TEST_F(MetaDataRecord, WithoutFactoryEventsFailAndUpdateModifiedOnlyStamps)
{
    samplehost::SampleInstance& instance = document.add(ObservableKind::LegacyInstance, L"id");
    // Created and bound by hand instead of through bind, which leaves the object without the
    // factory that its events go through.
    metaData = newMetaData();
    ASSERT_EQ(S_OK, record().bindInstance(handle(&instance)));
    EXPECT_EQ(E_FAIL, metaData->_FireSelectionEvent());
    EXPECT_EQ(E_FAIL, metaData->_FireCreationEvent());
    EXPECT_EQ(E_FAIL, metaData->_FireDeletionEvent());
    EXPECT_EQ(E_FAIL, metaData->_FireModificationEvent());
    // The stamp does not depend on the event: without a factory UpdateModified still succeeds and
    // writes Modified, and nothing is announced.
    EXPECT_EQ(S_OK, metaData->UpdateModified());
    EXPECT_TRUE(isStamp(read(&IMetaData3::get_modified)));
    EXPECT_EQ(0u, listener.count());
}

TEST_F(MetaDataRecord, IdentityAndId)
{
    bind(ObservableKind::LegacyInstance);
    Microsoft::WRL::ComPtr<IIdMapItem> item;
    ASSERT_EQ(S_OK, metaData.As(&item));
    // Starts at -1 so that the 0 expected below must have been written by get_Id.
    MarkupId id = -1;
    ASSERT_EQ(S_OK, item->get_Id(&id));
    EXPECT_EQ(0, id);
    // Negative ids are accepted and come back unchanged.
    EXPECT_EQ(S_OK, item->put_Id(-3));
    ASSERT_EQ(S_OK, item->get_Id(&id));
    EXPECT_EQ(-3, id);
    EXPECT_EQ(E_POINTER, item->get_Id(nullptr));

    Microsoft::WRL::ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, metaData.As(&errorInfo));
    EXPECT_EQ(S_OK, errorInfo->InterfaceSupportsErrorInfo(IID_IMetaData2));
    // Error info is claimed for IMetaData2 alone, although the object also implements the other
    // two interfaces asked about here.
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IMetaData3));
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IIdMapItem));
    Microsoft::WRL::ComPtr<IMetaData2> second;
    EXPECT_EQ(S_OK, metaData.As(&second));
    Microsoft::WRL::ComPtr<IClassFactory> none;
    EXPECT_EQ(E_NOINTERFACE, metaData.As(&none));
}

TEST_F(MetaDataRecord, ANullPropertyFromTheDefinitionIsAFailureNotAnEscape)
{
    samplehost::SampleInstance& instance = bind(ObservableKind::LegacyStoredInstance);
    store(instance, L"Label", L"kept");
    // Reading once before the null entry is added proves that Label can be found, so the later
    // failure is due to that entry alone.
    EXPECT_EQ(L"kept", read(&IMetaData3::get_Label));
    instance.definition()->addDefinedProperty(nullptr);
    ScopedBstr value;
    EXPECT_EQ(E_FAIL, metaData->get_Label(value.receive()));
    VARIANT listing;
    VariantInit(&listing);
    // The listing walks the same definition and must fail in the same way, leaving its VARIANT
    // empty.
    EXPECT_EQ(E_FAIL, metaData->get_Properties(0, &listing));
    EXPECT_EQ(VT_EMPTY, listing.vt);
}

// The undo of a deletion gives the re-created markup every field of the schema that it restores,
// each as its getter read it before the deletion.
TEST_F(MetaDataRecord, TheUndoOfADeletionRestoresEveryRestoredFieldOfTheSchema)
{
    bind(ObservableKind::LegacyInstance, TESSEL_INSTANCE_ID_PREFIX L"31");
    for (const record::Field& field : record::kFields) {
        // Called through a copy: GCC 12's undefined-behaviour checks of a call through a member
        // function pointer of an array element read it uninitialized.
        const record::TextPutter put = field.put;
        if (put) {
            // Notes begin with the header line after which a status line is composed.
            const std::wstring value = std::wstring(field.restore == record::Restore::Notes ? L"[Ada]\r\n" : L"") +
                                       L"before " + std::to_wstring(&field - record::kFields);
            // The pointer difference is the field's index, so each value is distinct: the third
            // field gets "before 2". A field restored from the wrong slot would therefore not
            // compare equal.
            ASSERT_EQ(S_OK, (metaData.Get()->*put)(ScopedBstr(value.c_str()).get())) << "field " << value;
        }
    }
    // A getter's answer and text; an optional text that is empty answers S_FALSE.
    const auto answer = [&](record::TextGetter get) {
        ScopedBstr value;
        const HRESULT result = (metaData.Get()->*get)(value.receive());
        return std::make_pair(result, text(value.get()));
    };
    std::vector<std::pair<HRESULT, std::wstring>> before;
    for (const record::Field& field : record::kFields) {
        // Fields that are not restored get a placeholder, which keeps before[at] lined up with
        // kFields[at] in the final loop.
        before.push_back(field.restore == record::Restore::No ? std::make_pair(S_OK, std::wstring())
                                                              : answer(field.get));
    }

    VARIANT delta;
    VariantInit(&delta);
    // The order matters: the answers are recorded before the deletion, the delta is filled by it,
    // and the undo needs a freshly bound markup with the same identifier to write into.
    ASSERT_EQ(S_OK, factory->DeleteMetaData(metaData.Get(), &delta));
    bind(ObservableKind::LegacyInstance, TESSEL_INSTANCE_ID_PREFIX L"31");
    ASSERT_EQ(S_OK, factory->UndoDeleteMetaData(metaData.Get(), delta));
    for (std::size_t at = 0; at < record::kFieldCount; ++at) {
        const record::TextGetter get = record::kFields[at].get;
        if (record::kFields[at].restore != record::Restore::No) {
            EXPECT_EQ(before[at], answer(get)) << "field " << at;
        }
    }
}

} // namespace
} // namespace tessel::test
