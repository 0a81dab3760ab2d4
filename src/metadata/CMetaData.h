// The metadata object of one markup. It keeps no copy of the record: every
// read collects the properties of the markup's instance afresh and every write
// hands a new property to the instance's container. The instance belongs to
// the host (a raw pointer, never released); when the factory has the host
// delete it, the object lets go of it and from then on answers as an object
// with no instance. The factory that made the object is held by a counted
// reference, and its announcer, the same object, is what the metadata object
// tells of creations, changes, deletions and picks.
#pragma once

#include "metadata/CIdMapItemImpl.h"
#include "metadata/IMetaDataObject.h"
#include "metadata/MarkupAnnouncer.h"
#include "metadata/MarkupRecord.h"
#include "metadata/RecordFields.h"
#include "com/ComObject.h"
#include "com/Scoped.h"

#include "contracts/kvx/KVXString.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <string>

class TypedInstance;

namespace tessel {

// What a write of a record property does besides storing the value. A host's put stamps
// "Modified" with the time and announces the modification to the host's listeners; the
// module's own writes (creation, restore, the record's upkeep) store the value alone.
enum class RecordWrite { Store, StampAndAnnounce };
// Whether a write of "Modified" is announced to the host's listeners.
enum class ModifiedNotice { Silent, Announced };

class CMetaData : public IMetaData3, public CIdMapItemImpl, public ISupportErrorInfo, public IMetaDataObject {
public:
    static constexpr InterfaceEntry interfaceMap[] = {
        interfaceEntry<CMetaData, IMetaData3>(),      interfaceEntry<CMetaData, IMetaData2>(),
        interfaceEntry<CMetaData, IIdMapItem>(),      interfaceEntry<CMetaData, ISupportErrorInfo>(),
        interfaceEntry<CMetaData, IMetaDataObject>(),
    };

    CMetaData() = default;
    virtual ~CMetaData();
    CMetaData(const CMetaData&) = delete;
    CMetaData& operator=(const CMetaData&) = delete;

    // Reading and writing one record property.
    HRESULT readProperty(const wchar_t* name, BSTR* value);
    // Reads several record properties in one walk of the instance's properties, each as its
    // getter would, appending the texts of those wanted alone to texts and setting spans[i] for
    // fields' property i: when the object has no instance, or the toolkit fails the walk, every
    // read fails and texts is as it was. Throws std::bad_alloc.
    void readRecord(const RecordFields& fields, std::wstring& texts, TextSpan* spans);
    HRESULT writeProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                          const KVXCore::KVXString& category, const KVXCore::KVXString& type, RecordWrite write);
    HRESULT writeRecord(const record::Property& property, BSTR value, RecordWrite write);
    // "Modified" set to now, or to value, announced to the listeners or not.
    HRESULT touchModified(ModifiedNotice notice);
    HRESULT writeModified(BSTR value, ModifiedNotice notice);
    HRESULT bindInstance(const VARIANT& instance);
    // False before binding and once the instance was deleted through the factory:
    // every read of the record then fails as a getter does without an instance.
    bool hasInstance() const { return markupInstance != nullptr; }
    // The factory that made the object and its announcer, which the factory kept alive by the
    // reference implements.
    void attachFactory(IMetaDataFactory4* creator, MarkupAnnouncer* creatorAnnouncer);

    // History, notes and status.
    HRESULT initHistory(BSTR text);
    HRESULT writeNotes(BSTR text, RecordWrite write);
    HRESULT writeStatus(BSTR text, RecordWrite write);
    HRESULT composeHistory(BSTR* history);
    // The history as it stood when the object was made; set again by a restore.
    // E_OUTOFMEMORY when the copy cannot be made; the kept history is then as it was.
    HRESULT setOriginalHistory(BSTR text);
    // Writes one field of the schema back as the undo of a deletion does: without stamp or
    // message, notes and status composed into the history as a put composes them.
    HRESULT restoreField(const record::Field& field, BSTR text);

    // IMetaData2
    STDMETHODIMP get_author(BSTR* pVal) override;
    STDMETHODIMP put_author(BSTR newVal) override;
    STDMETHODIMP get_Label(BSTR* pVal) override;
    STDMETHODIMP put_Label(BSTR newVal) override;
    STDMETHODIMP get_history(BSTR* pVal) override;
    STDMETHODIMP get_Status(BSTR* pVal) override;
    STDMETHODIMP put_Status(BSTR newVal) override;
    STDMETHODIMP get_created(BSTR* pVal) override;
    STDMETHODIMP put_created(BSTR newVal) override;
    STDMETHODIMP get_modified(BSTR* pVal) override;
    STDMETHODIMP put_modified(BSTR newVal) override;
    STDMETHODIMP get_view(BSTR* pVal) override;
    STDMETHODIMP put_view(BSTR newVal) override;
    STDMETHODIMP get_Name(BSTR* pVal) override;
    STDMETHODIMP put_Name(BSTR newVal) override;
    STDMETHODIMP get_version(BSTR* pVal) override;
    STDMETHODIMP put_version(BSTR newVal) override;
    STDMETHODIMP get_markupType(BSTR* pVal) override;
    STDMETHODIMP put_markupType(BSTR newVal) override;
    STDMETHODIMP get_originalHistory(BSTR* pVal) override;
    STDMETHODIMP get_instanceId(BSTR* pVal) override;
    STDMETHODIMP get_instanceIdInt(LONG* pVal) override;
    STDMETHODIMP get_notes(BSTR* pVal) override;
    STDMETHODIMP put_notes(BSTR newVal) override;
    STDMETHODIMP get_nodes(VARIANT* pVal) override;
    STDMETHODIMP get__Instance(VARIANT* pVal) override;
    STDMETHODIMP get_Properties(INT propType, VARIANT* pVal) override;
    STDMETHODIMP UpdateModified() override;
    STDMETHODIMP _FireDeletionEvent() override;
    STDMETHODIMP _FireCreationEvent() override;
    STDMETHODIMP _FireSelectionEvent() override;
    STDMETHODIMP _FireModificationEvent() override;

    // IMetaData3
    STDMETHODIMP get_displayType(BSTR* pVal) override;
    STDMETHODIMP put_displayType(BSTR newVal) override;
    STDMETHODIMP get_mirrorText(BSTR* pVal) override;
    STDMETHODIMP put_mirrorText(BSTR newVal) override;

    // ISupportErrorInfo
    STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

    // IMetaDataObject
    CMetaData* STDMETHODCALLTYPE metaDataObject() override { return this; }

private:
    // The object's own identity, for a reference held across a call out of the module.
    IUnknown* unknown() { return static_cast<IMetaData3*>(this); }
    // A record read as a COM getter: E_POINTER for a null result pointer, then readProperty.
    HRESULT getRecord(const record::Property& property, BSTR* value);
    // A put that writes the property, stamps "Modified" and announces the change.
    HRESULT touchingPut(const record::Property& property, BSTR value);
    // A put that writes the property only.
    HRESULT silentPut(const record::Property& property, BSTR value);
    // The status line of the pending history entry, empty when the status counts as unchanged.
    HRESULT statusLine(std::wstring& line);
    // The header of a status entry: the user's name and the clock texts of now. E_OUTOFMEMORY
    // when either ran out of memory; header is then as it was.
    HRESULT makeStatusHeader(ScopedBstr& header);

    TypedInstance* markupInstance = nullptr;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory;
    MarkupAnnouncer* announcer = nullptr;
    ScopedBstr originalHistory;
    ScopedBstr pendingNotes;
    bool statusChanged = false;
    ScopedBstr statusHeader;
    ScopedBstr initialStatus;
};

} // namespace tessel
