/*
 * Reads and writes a markup's record as properties of the host's instance and tells the announcer
 * of changes. Getters go through getRecord to readProperty; puts go through touchingPut or
 * silentPut to writeRecord and writeProperty, and a touching put goes on to touchModified and
 * writeModified. Record access needs bindInstance first, and announcements need attachFactory. The
 * bindings know the address of markupInstance, so the pointer can become null during any call that
 * reaches the host's listeners.
 */
#include "metadata/CMetaData.h"

#include "metadata/InstanceBindings.h"
#include "metadata/InstanceId.h"
#include "metadata/TimeStamp.h"
#include "com/HResult.h"
#include "libraries/ToolkitGate.h"
#include "objectframework/ObservablePropertiesProvider.h"
#include "objectframework/ObservableUtility.h"

#include "contracts/host/Observable.h"
#include "contracts/host/TypedInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXProperty.h"

#include <cstdint>
#include <new>

namespace tessel {

using KVXCore::KVXString;
using KVXToolkit::KVXProperty;
using ObjectFramework::ObservableUtility;

// Without this the bindings would keep the address of a member that no longer exists. The instance
// itself is left to the host.
CMetaData::~CMetaData()
{
    instanceBindings::unbind(&markupInstance);
}

void CMetaData::attachFactory(IMetaDataFactory4* creatorFactory, MarkupAnnouncer* creatorAnnouncer)
{
    // Attaching the same factory again leaves its reference count alone; another one is referenced
    // and the former released. The announcer is a plain pointer, valid only as long as this
    // reference is held.
    if (creatorFactory != factory.Get()) {
        factory = creatorFactory;
    }
    announcer = creatorAnnouncer;
}

HRESULT CMetaData::bindInstance(const VARIANT& instance)
{
    // Only a plain VT_BYREF is taken, the form get__Instance hands out. Any other type fails and
    // leaves the present binding as it was. A null pointer inside it is accepted, and
    // hasInstance() then answers false.
    TESSEL_RETURN_HR_IF(E_FAIL, instance.vt != VT_BYREF);
    // The old record goes before the field changes, so that deleting the former instance cannot
    // clear a field that already holds the new one.
    instanceBindings::unbind(&markupInstance);
    markupInstance = static_cast<TypedInstance*>(instance.byref);
    try {
        instanceBindings::bind(&markupInstance);
    } catch (const std::bad_alloc&) {
        // An instance that is not recorded could not be let go of when it is deleted.
        markupInstance = nullptr;
        // The former binding is gone by now too, so after this failure the object has no instance
        // at all.
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CMetaData::readProperty(const wchar_t* name, BSTR* value)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, value);
    TESSEL_RETURN_HR_IF(E_FAIL, !hasInstance());
    TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
    const KVXProperty* property =
        ObservableUtility().findProperty(markupInstance->observable(), KVXString(name), record::categoryOfName(name));
    // A property that the instance does not carry is a failure, not an empty text, and the
    // caller's value stays untouched.
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, property);
    ScopedBstr(property->value()).replaceInto(value);
    return S_OK;
}

namespace {

// Takes the texts of the wanted properties from one walk of an instance's properties: the first
// of each name in its category counts, and the walk is not copied.
class RecordReader final : public ObjectFramework::ObservablePropertiesProvider {
public:
    RecordReader(const RecordFields& fields, std::wstring& texts, TextSpan* spans)
        : fields_(fields), texts_(texts), spans_(spans), missing_(fields.size())
    {
    }

    void acceptProperty(KVXProperty* property) override
    {
        // The walk offers its properties one by one and cannot be ended from here, so once all
        // wanted texts are found the rest cost one comparison each.
        if (missing_ == 0) {
            return;
        }
        const std::size_t at = fields_.positionOf(property->name(), property->category());
        // The read flag makes the first of several equal properties win and lets each field lower
        // missing_ once at most, so the unsigned count cannot wrap.
        if (at == RecordFields::kNotWanted || spans_[at].read) {
            return;
        }
        const wchar_t* const value = property->value();
        // Spans hold offsets, not pointers, because texts may move as it grows. With 5 characters
        // already there, the value "abc" gives start 5 and length 3; a null value gives start 5
        // and length 0 and still counts as read.
        const std::size_t start = texts_.size();
        texts_ += value ? value : L"";
        spans_[at] = TextSpan{start, texts_.size() - start, true};
        --missing_;
    }

private:
    // The reader borrows all three from readRecord and lives only for one walk; spans_ must have
    // room for fields_.size() entries.
    const RecordFields& fields_;
    std::wstring& texts_;
    TextSpan* spans_;
    std::size_t missing_;
};

} // namespace

void CMetaData::readRecord(const RecordFields& fields, std::wstring& texts, TextSpan* spans)
{
    const auto failAll = [&] {
        for (std::size_t at = 0; at < fields.size(); ++at) {
            spans[at] = TextSpan();
        }
    };
    // Done before the first return, so that a missing instance, an unreached toolkit or a property
    // the walk never offers all leave a failed span. The method returns nothing, and the spans are
    // the caller's only sign of it.
    failAll();
    if (!markupInstance || !toolkitGate::reached()) {
        return;
    }
    // What the toolkit throws fails every read, as it fails each getter; only running out of
    // memory reaches the caller.
    const std::size_t before = texts.size();
    try {
        RecordReader reader(fields, texts, spans);
        ObservableUtility().collectProperties(markupInstance->observable(), &reader);
    } catch (const std::bad_alloc&) {
        texts.resize(before);
        throw;
    } catch (...) {
        // Texts taken before the failure are dropped: a buffer of 40 characters that had grown to
        // 55 goes back to 40. The spans must be reset with it, as their offsets would point past
        // the end.
        texts.resize(before);
        failAll();
    }
}

HRESULT CMetaData::writeProperty(const KVXString& name, const KVXString& value, const KVXString& category,
                                 const KVXString& type, RecordWrite write)
{
    TESSEL_RETURN_HR_IF(E_FAIL, !hasInstance());
    TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
    KVXProperty* property = nullptr;
    try {
        property = new KVXProperty(name, value, category, type, KVXString());
    } catch (const std::bad_alloc&) {
        // Heap exhaustion is reported as such, as task-memory exhaustion is: callers that
        // must not lose a field tell it from a write the container refused.
        return E_OUTOFMEMORY;
    }
    // A container that is handed the property holds it from then on, or it is freed when the
    // container throws without taking it. One that is not handed it leaves it with us: it is
    // freed here and the write reports the failure.
    ObservableUtility utility;
    if (!utility.addProperty(markupInstance->observable(), property)) {
        delete property;
        return E_FAIL;
    }
    // The value is already in the container here. A failure to stamp or announce is returned to
    // the caller, but the stored value is not taken back.
    if (write == RecordWrite::StampAndAnnounce) {
        return touchModified(ModifiedNotice::Announced);
    }
    return S_OK;
}

HRESULT CMetaData::writeRecord(const record::Property& property, BSTR value, RecordWrite write)
{
    return writeProperty(KVXString(property.name), KVXString(value), record::categoryText(property.category),
                         record::typeText(property.type), write);
}

HRESULT CMetaData::touchModified(ModifiedNotice notice)
{
    ScopedBstr stamp;
    // The stamp is made before anything is written, so a failure here leaves the former "Modified"
    // in place.
    TESSEL_RETURN_IF_FAILED(makeTimeStamp(stamp.receive()));
    return writeModified(stamp.get(), notice);
}

HRESULT CMetaData::writeModified(BSTR value, ModifiedNotice notice)
{
    // This must be a plain Store: StampAndAnnounce would call touchModified, which comes back here
    // without end.
    TESSEL_RETURN_IF_FAILED(writeRecord(record::kModified, value, RecordWrite::Store));
    // Having no announcer is no error here, unlike in the _Fire methods, which answer E_FAIL. The
    // announcement comes last because a listener may have the markup deleted, after which
    // markupInstance is null.
    if (announcer && notice == ModifiedNotice::Announced) {
        return announcer->postMarkupModified(markupInstance);
    }
    return S_OK;
}

HRESULT CMetaData::getRecord(const record::Property& property, BSTR* value)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, value);
    // The read calls into the host's instance.
    return comCall(unknown(), [&] { return readProperty(property.name, value); });
}

HRESULT CMetaData::setOriginalHistory(BSTR text)
{
    return comBoundary([&] {
        originalHistory = ScopedBstr::copyOf(text);
        return S_OK;
    });
}

HRESULT CMetaData::restoreField(const record::Field& field, BSTR text)
{
    // No case stamps the time. Otherwise a field written after "Modified" was restored would
    // replace the old time with the present one.
    switch (field.restore) {
    case record::Restore::Store:
        return writeRecord(*field.property, text, RecordWrite::Store);
    case record::Restore::Modified:
        return writeModified(text, ModifiedNotice::Silent);
    case record::Restore::Notes:
        return writeNotes(text, RecordWrite::Store);
    case record::Restore::Status:
        return writeStatus(text, RecordWrite::Store);
    case record::Restore::OriginalHistory:
        return setOriginalHistory(text);
    // Nothing is written and S_OK is returned, so a caller going through the schema need not treat
    // such a field as an error.
    case record::Restore::No:
        break;
    }
    return S_OK;
}

// One put makes two container writes and one message: put_author stores the author, then
// "Modified" with the present time, then announces the modification.
HRESULT CMetaData::touchingPut(const record::Property& property, BSTR value)
{
    return comCall(unknown(), [&] { return writeRecord(property, value, RecordWrite::StampAndAnnounce); });
}

HRESULT CMetaData::silentPut(const record::Property& property, BSTR value)
{
    return comCall(unknown(), [&] { return writeRecord(property, value, RecordWrite::Store); });
}

STDMETHODIMP CMetaData::get_author(BSTR* pVal)
{
    return getRecord(record::kAuthor, pVal);
}
STDMETHODIMP CMetaData::put_author(BSTR newVal)
{
    return touchingPut(record::kAuthor, newVal);
}
STDMETHODIMP CMetaData::get_Label(BSTR* pVal)
{
    return getRecord(record::kLabel, pVal);
}
STDMETHODIMP CMetaData::put_Label(BSTR newVal)
{
    return touchingPut(record::kLabel, newVal);
}
STDMETHODIMP CMetaData::get_history(BSTR* pVal)
{
    return getRecord(record::kHistory, pVal);
}
STDMETHODIMP CMetaData::get_Status(BSTR* pVal)
{
    return getRecord(record::kStatus, pVal);
}
STDMETHODIMP CMetaData::get_created(BSTR* pVal)
{
    return getRecord(record::kCreated, pVal);
}
STDMETHODIMP CMetaData::put_created(BSTR newVal)
{
    return touchingPut(record::kCreated, newVal);
}
STDMETHODIMP CMetaData::get_modified(BSTR* pVal)
{
    return getRecord(record::kModified, pVal);
}
STDMETHODIMP CMetaData::get_view(BSTR* pVal)
{
    return getRecord(record::kView, pVal);
}
STDMETHODIMP CMetaData::put_view(BSTR newVal)
{
    return touchingPut(record::kView, newVal);
}
STDMETHODIMP CMetaData::get_Name(BSTR* pVal)
{
    return getRecord(record::kName, pVal);
}
STDMETHODIMP CMetaData::put_Name(BSTR newVal)
{
    return touchingPut(record::kName, newVal);
}
STDMETHODIMP CMetaData::get_version(BSTR* pVal)
{
    return getRecord(record::kVersion, pVal);
}
STDMETHODIMP CMetaData::put_version(BSTR newVal)
{
    return touchingPut(record::kVersion, newVal);
}
STDMETHODIMP CMetaData::get_markupType(BSTR* pVal)
{
    return getRecord(record::kMarkupType, pVal);
}
STDMETHODIMP CMetaData::put_markupType(BSTR newVal)
{
    return touchingPut(record::kMarkupType, newVal);
}
STDMETHODIMP CMetaData::get_displayType(BSTR* pVal)
{
    return getRecord(record::kDisplayType, pVal);
}
// Goes through silentPut, as put_mirrorText does: "Modified" keeps its time and no listener is
// told.
STDMETHODIMP CMetaData::put_displayType(BSTR newVal)
{
    return silentPut(record::kDisplayType, newVal);
}
STDMETHODIMP CMetaData::get_mirrorText(BSTR* pVal)
{
    return getRecord(record::kMirrorText, pVal);
}
STDMETHODIMP CMetaData::put_mirrorText(BSTR newVal)
{
    return silentPut(record::kMirrorText, newVal);
}

// The host's text is stored as given, without a check of its format. It is announced but not
// stamped over, so the given value stands.
STDMETHODIMP CMetaData::put_modified(BSTR newVal)
{
    return comCall(unknown(), [&] { return writeModified(newVal, ModifiedNotice::Announced); });
}

STDMETHODIMP CMetaData::get_instanceId(BSTR* pVal)
{
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, pVal);
    TESSEL_RETURN_HR_IF(E_FAIL, !hasInstance());
    return comCall(unknown(), [&] {
        ObjectFramework::Observable* observable = markupInstance->observable();
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, observable);
        // Only an adapter of this class leads to an object with an id. For any other the cast
        // gives null, and the call fails with E_FAIL.
        auto* legacy = dynamic_cast<ObjectFramework::ObservableLegacyInstance*>(observable);
        TESSEL_RETURN_HR_IF(E_FAIL, !legacy || !legacy->instance);
        ScopedBstr(static_cast<const wchar_t*>(legacy->instance->id())).replaceInto(pVal);
        return S_OK;
    });
}

STDMETHODIMP CMetaData::get_instanceIdInt(LONG* pVal)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pVal);
    return comCall(unknown(), [&] {
        ScopedBstr identifier;
        // The text lands in a scoped string, which frees it on every way out, the failing ones
        // included.
        TESSEL_RETURN_IF_FAILED(get_instanceId(identifier.receive()));
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, identifier.get());
        const std::int32_t value = instanceId::number(identifier.get(), identifier.length());
        // Zero and negative numbers count as no usable id: 42 is handed out, while 0 fails and
        // leaves the caller's variable unwritten.
        TESSEL_RETURN_HR_IF(E_FAIL, value <= 0);
        *pVal = value;
        return S_OK;
    });
}

STDMETHODIMP CMetaData::get__Instance(VARIANT* pVal)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pVal);
    // The handle is a raw pointer that VariantClear leaves alone; what the
    // VARIANT held before is not cleared.
    pVal->vt = VT_BYREF;
    // Without an instance this is a null pointer and the call still succeeds, so callers must test
    // it. The pointer is borrowed and ends with the host's instance.
    pVal->byref = markupInstance;
    return S_OK;
}

STDMETHODIMP CMetaData::UpdateModified()
{
    return comCall(unknown(), [&] { return touchModified(ModifiedNotice::Announced); });
}

// Announces only; neither the instance nor the record is changed here.
STDMETHODIMP CMetaData::_FireDeletionEvent()
{
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, announcer);
    return comCall(unknown(), [&] { return announcer->postMarkupDeleted(markupInstance); });
}

STDMETHODIMP CMetaData::_FireCreationEvent()
{
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, announcer);
    return comCall(unknown(), [&] { return announcer->postMarkupCreated(markupInstance); });
}

STDMETHODIMP CMetaData::_FireSelectionEvent()
{
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, announcer);
    return comCall(unknown(), [&] { return announcer->postObjectsPicked(markupInstance); });
}

STDMETHODIMP CMetaData::_FireModificationEvent()
{
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, announcer);
    return comCall(unknown(), [&] { return announcer->postMarkupModified(markupInstance); });
}

STDMETHODIMP CMetaData::InterfaceSupportsErrorInfo(REFIID riid)
{
    // IMetaData3 gets S_FALSE like every other id but IMetaData2. S_FALSE is a success code, so a
    // caller has to compare with S_OK and not use SUCCEEDED.
    return InlineIsEqualGUID(riid, IID_IMetaData2) ? S_OK : S_FALSE;
}

} // namespace tessel
