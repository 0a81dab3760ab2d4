// Deleting a markup with a snapshot of its metadata, and writing the snapshot
// back into the record of the re-created markup.
#include "factory/CMetaDataFactory.h"

#include "factory/DeletionRecords.h"
#include "factory/MetaDataCommandDelta.h"
#include "metadata/CMetaData.h"
#include "metadata/MarkupRecord.h"
#include "com/HResult.h"

#include <cstddef>
#include <memory>
#include <new>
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
        : token_(deletionRecords::issue(std::move(record)))
    {
    }
    ~PendingRecord()
    {
        if (token_) {
            deletionRecords::spend(token_);
        }
    }
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;

    void* handOut() { return std::exchange(token_, nullptr); }

private:
    void* token_;
};

// What a restore does after a write fails: stop there (an undo, which then puts back what it
// wrote), or go on with the other fields (putting back, which writes all it can).
enum class AfterAFailure { Stop, GoOn };

// Writes a deletion record into the record of target, field by field in the schema's order. No
// write stamps or announces. Answers the first failure of any write, a throw of one counted as
// its failure.
HRESULT restoreRecord(CMetaData& target, const CMetaDataFactory::MetaDataCommandDelta& saved, AfterAFailure after)
{
    HRESULT result = S_OK;
    for (std::size_t at = 0; at < record::kFieldCount; ++at) {
        const record::Field& field = record::kFields[at];
        if (field.restore == record::Restore::No) {
            continue;
        }
        if (FAILED(result) && after == AfterAFailure::Stop) {
            break;
        }
        HRESULT written = E_FAIL;
        try {
            written = target.restoreField(field, saved.texts[at].get());
        } catch (const std::bad_alloc&) {
            written = E_OUTOFMEMORY;
        } catch (...) {
            // A toolkit exception: this field's write failed, and E_FAIL stands for it.
        }
        if (SUCCEEDED(result) && FAILED(written)) {
            result = written;
        }
    }
    return result;
}

} // namespace

std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> CMetaDataFactory::snapshotMetaData(IMetaData2* metaData)
{
    auto snapshot = std::make_unique<MetaDataCommandDelta>();
    ComPtr<IMetaData3> source;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&source)))) {
        return nullptr;
    }
    // A getter that fails or has nothing to say leaves its text null. One that ran
    // out of memory ends the snapshot instead: the undo would lose that field.
    for (std::size_t at = 0; at < record::kFieldCount; ++at) {
        const record::Field& field = record::kFields[at];
        if (field.restore != record::Restore::No) {
            throwIfOutOfMemory((source.Get()->*field.get)(snapshot->texts[at].receive()));
        }
    }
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
        // What the new record holds before the restore, to be written back if any write of the
        // restore fails (as far as the instance and memory allow; a field it lacked comes back
        // empty). The deletion record then stays with the delta for another try, which writes
        // every field: an undo writes all or answers the failure, never half a record.
        std::unique_ptr<MetaDataCommandDelta> before;
        HRESULT restored = S_OK;
        try {
            before = snapshotMetaData(metaData.Get());
        } catch (const std::bad_alloc&) {
            restored = E_OUTOFMEMORY;
        } catch (...) {
            // A toolkit exception while reading the record: nothing was written yet.
            restored = E_FAIL;
        }
        if (SUCCEEDED(restored)) {
            restored = restoreRecord(target, *saved, AfterAFailure::Stop);
        }
        if (FAILED(restored)) {
            if (before) {
                restoreRecord(target, *before, AfterAFailure::GoOn);
            }
            deletionRecords::giveBack(vCommandDelta.byref);
        } else {
            deletionRecords::spend(vCommandDelta.byref);
        }
        return restored;
    });
}

} // namespace tessel
