// Deleting a markup with a snapshot of its metadata, and writing the snapshot
// back into the record of the re-created markup.
#include "factory/CMetaDataFactory.h"

#include "factory/DeletionRecords.h"
#include "factory/MetaDataCommandDelta.h"
#include "metadata/CMetaData.h"
#include "metadata/MarkupRecord.h"
#include "com/HResult.h"

#include <memory>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// A deletion record issued for a deletion that is still under way. Unless it is
// handed out, it is taken back when the deletion ends, so that a failed deletion
// leaves no record behind.
class PendingRecord {
public:
    explicit PendingRecord(std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> record)
        : pointer_(deletionRecords::issue(std::move(record)))
    {
    }
    ~PendingRecord()
    {
        if (pointer_) {
            deletionRecords::spend(pointer_);
        }
    }
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;

    void* handOut() { return std::exchange(pointer_, nullptr); }

private:
    void* pointer_;
};

// Writes a deletion record into the record of target. No write stamps or
// announces; the "Author" write decides the result, the later ones only count
// when they ran out of memory, which makes the whole restore E_OUTOFMEMORY. A
// write that runs out of memory by throwing ends the restore with the throw.
HRESULT restoreRecord(CMetaData& target, const CMetaDataFactory::MetaDataCommandDelta& saved)
{
    const HRESULT result = target.writeRecord(record::kAuthor, saved.author.get(), RecordWrite::Store);
    if (FAILED(result)) {
        return result;
    }
    bool outOfMemory = false;
    const auto step = [&](HRESULT written) { outOfMemory = outOfMemory || written == E_OUTOFMEMORY; };
    step(target.writeRecord(record::kCreated, saved.created.get(), RecordWrite::Store));
    step(target.writeRecord(record::kLabel, saved.label.get(), RecordWrite::Store));
    step(target.writeRecord(record::kMarkupType, saved.markupType.get(), RecordWrite::Store));
    step(target.writeRecord(record::kDisplayType, saved.displayType.get(), RecordWrite::Store));
    step(target.writeModified(saved.modified.get(), ModifiedNotice::Silent));
    step(target.writeRecord(record::kName, saved.name.get(), RecordWrite::Store));
    step(target.writeNotes(saved.notes.get(), RecordWrite::Store));
    step(target.writeStatus(saved.status.get(), RecordWrite::Store));
    step(target.writeRecord(record::kVersion, saved.version.get(), RecordWrite::Store));
    step(target.writeRecord(record::kView, saved.view.get(), RecordWrite::Store));
    // "History" ends with the saved text, whatever the notes and status writes composed.
    step(target.setOriginalHistory(saved.originalHistory.get()));
    step(target.writeRecord(record::kHistory, saved.history.get(), RecordWrite::Store));
    step(target.writeRecord(record::kMirrorText, saved.mirrorText.get(), RecordWrite::Store));
    return outOfMemory ? E_OUTOFMEMORY : result;
}

} // namespace

std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> CMetaDataFactory::snapshotMetaData(IMetaData2* metaData)
{
    auto snapshot = std::make_unique<MetaDataCommandDelta>();
    ComPtr<IMetaData3> source;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&source)))) {
        return nullptr;
    }
    // A getter that fails or has nothing to say leaves its member null. One that ran
    // out of memory ends the snapshot instead: the undo would lose that field.
    throwIfOutOfMemory(source->get_author(snapshot->author.receive()));
    throwIfOutOfMemory(source->get_created(snapshot->created.receive()));
    throwIfOutOfMemory(source->get_Label(snapshot->label.receive()));
    throwIfOutOfMemory(source->get_markupType(snapshot->markupType.receive()));
    throwIfOutOfMemory(source->get_displayType(snapshot->displayType.receive()));
    throwIfOutOfMemory(source->get_modified(snapshot->modified.receive()));
    throwIfOutOfMemory(source->get_Name(snapshot->name.receive()));
    throwIfOutOfMemory(source->get_notes(snapshot->notes.receive()));
    throwIfOutOfMemory(source->get_Status(snapshot->status.receive()));
    throwIfOutOfMemory(source->get_version(snapshot->version.receive()));
    throwIfOutOfMemory(source->get_view(snapshot->view.receive()));
    throwIfOutOfMemory(source->get_history(snapshot->history.receive()));
    throwIfOutOfMemory(source->get_originalHistory(snapshot->originalHistory.receive()));
    throwIfOutOfMemory(source->get_mirrorText(snapshot->mirrorText.receive()));
    return snapshot;
}

STDMETHODIMP CMetaDataFactory::DeleteMetaData(IUnknown* pMetaData, VARIANT* vCommandDelta)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, pMetaData);
    ComPtr<IMetaData2> metaData;
    TESSEL_RETURN_HR_IF(E_INVALIDARG, FAILED(pMetaData->QueryInterface(IID_PPV_ARGS(&metaData))));
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, vCommandDelta);
    return comCall(unknown(), [&] {
        // A bare handle is refused by VariantClear and left as it is, so the type is set here.
        VariantClear(vCommandDelta);
        vCommandDelta->vt = VT_EMPTY;
        std::unique_ptr<MetaDataCommandDelta> snapshot = snapshotMetaData(metaData.Get());
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, snapshot);

        ScopedVariant instance;
        metaData->get__Instance(instance.receive());
        TESSEL_RETURN_HR_IF(E_FAIL, instance.type() != VT_BYREF);
        const auto helper = typedInstanceHelper.pin();
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, helper);
        auto* deleting = static_cast<TypedInstance*>(instance.get().byref);
        // An object whose instance was deleted already has nothing left to delete.
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, deleting);
        // The record exists before the instance goes, so that no deleted instance
        // is without one; it is handed out only with a deletion that succeeded.
        PendingRecord record(std::move(snapshot));
        const HRESULT deleted = helper->deleteInstance(deleting);
        if (SUCCEEDED(deleted)) {
            instanceDeleted(deleting);
            vCommandDelta->vt = VT_BYREF;
            vCommandDelta->byref = record.handOut();
        }
        return deleted;
    });
}

STDMETHODIMP CMetaDataFactory::UndoDeleteMetaData(IUnknown* pNewMetaData, VARIANT vCommandDelta)
{
    ComPtr<IMetaData3> metaData;
    if (pNewMetaData) {
        pNewMetaData->QueryInterface(IID_PPV_ARGS(&metaData));
    }
    TESSEL_RETURN_HR_IF(E_INVALIDARG, vCommandDelta.vt != VT_BYREF || !metaData);
    // The restore works on the record directly, so the object must be one of ours.
    ComPtr<IMetaDataObject> own;
    TESSEL_RETURN_HR_IF(E_INVALIDARG, FAILED(metaData.As(&own)));
    CMetaData& target = *own->metaDataObject();
    // An object without instance cannot take the record; it stays for an undo onto the right one.
    TESSEL_RETURN_HR_IF(E_FAIL, !target.hasInstance());
    return comCall(unknown(), [&] {
        const MetaDataCommandDelta* saved = deletionRecords::take(vCommandDelta.byref);
        TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, saved);
        // What the new record holds before the restore, to be written back if the restore is cut
        // short (as far as memory allows; a field it lacked comes back empty). The deletion
        // record then stays with the delta for another try, which writes every field.
        std::unique_ptr<MetaDataCommandDelta> before;
        HRESULT restored = E_FAIL;
        try {
            before = snapshotMetaData(metaData.Get());
            restored = restoreRecord(target, *saved);
        } catch (const std::bad_alloc&) {
            restored = E_OUTOFMEMORY;
        } catch (...) {
            // A toolkit exception: the write failed, and the record is spent as for any failed write.
        }
        if (restored == E_OUTOFMEMORY) {
            if (before) {
                try {
                    restoreRecord(target, *before);
                } catch (...) {
                    // As far as memory allows: what cannot be written back stays as the restore left it.
                }
            }
            deletionRecords::giveBack(vCommandDelta.byref);
        } else {
            deletionRecords::spend(vCommandDelta.byref);
        }
        return restored;
    });
}

} // namespace tessel
