// Deleting a markup with a snapshot of its metadata, and writing the snapshot
// back into the record of the re-created markup.
#include "factory/CMetaDataFactory.h"

#include "factory/DeletionRecords.h"
#include "factory/MetaDataCommandDelta.h"
#include "metadata/CMetaData.h"
#include "metadata/MarkupRecord.h"
#include "com/HResult.h"

namespace tessel {

using Microsoft::WRL::ComPtr;

std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> CMetaDataFactory::snapshotMetaData(IMetaData2* metaData)
{
    auto snapshot = std::make_unique<MetaDataCommandDelta>();
    ComPtr<IMetaData3> source;
    if (FAILED(metaData->QueryInterface(IID_PPV_ARGS(&source)))) {
        return nullptr;
    }
    // A getter that fails or has nothing to say leaves its member null.
    source->get_author(snapshot->author.receive());
    source->get_created(snapshot->created.receive());
    source->get_Label(snapshot->label.receive());
    source->get_markupType(snapshot->markupType.receive());
    source->get_displayType(snapshot->displayType.receive());
    source->get_modified(snapshot->modified.receive());
    source->get_Name(snapshot->name.receive());
    source->get_notes(snapshot->notes.receive());
    source->get_Status(snapshot->status.receive());
    source->get_version(snapshot->version.receive());
    source->get_view(snapshot->view.receive());
    source->get_history(snapshot->history.receive());
    source->get_originalHistory(snapshot->originalHistory.receive());
    source->get_mirrorText(snapshot->mirrorText.receive());
    return snapshot;
}

STDMETHODIMP CMetaDataFactory::DeleteMetaData(IUnknown* pMetaData, VARIANT* vCommandDelta)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, pMetaData);
    ComPtr<IMetaData2> metaData;
    TESSEL_RETURN_HR_IF(E_INVALIDARG, FAILED(pMetaData->QueryInterface(IID_PPV_ARGS(&metaData))));
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, vCommandDelta);
    return comBoundary([&] {
        // A bare handle is refused by VariantClear and left as it is, so the type is set here.
        VariantClear(vCommandDelta);
        vCommandDelta->vt = VT_EMPTY;
        std::unique_ptr<MetaDataCommandDelta> snapshot = snapshotMetaData(metaData.Get());
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, snapshot);
        vCommandDelta->vt = VT_BYREF;
        vCommandDelta->byref = deletionRecords::issue(std::move(snapshot));

        ScopedVariant instance;
        metaData->get__Instance(instance.receive());
        TESSEL_RETURN_HR_IF(E_FAIL, instance.type() != VT_BYREF);
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, typedInstanceHelper);
        auto* deleting = static_cast<TypedInstance*>(instance.get().byref);
        // An object whose instance was deleted already has nothing left to delete.
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, deleting);
        const HRESULT deleted = typedInstanceHelper->deleteInstance(deleting);
        if (SUCCEEDED(deleted)) {
            instanceDeleted(deleting);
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
    return comBoundary([&] {
        std::unique_ptr<MetaDataCommandDelta> saved = deletionRecords::consume(vCommandDelta.byref);
        TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, saved);

        // No write stamps or announces; the "Author" write decides the result.
        const HRESULT result = target.writeRecord(record::kAuthor, saved->author.get(), false, false);
        if (FAILED(result)) {
            return result;
        }
        target.writeRecord(record::kCreated, saved->created.get(), false, false);
        target.writeRecord(record::kLabel, saved->label.get(), false, false);
        target.writeRecord(record::kMarkupType, saved->markupType.get(), false, false);
        target.writeRecord(record::kDisplayType, saved->displayType.get(), false, false);
        target.writeModified(saved->modified.get(), false);
        target.writeRecord(record::kName, saved->name.get(), false, false);
        target.writeNotes(saved->notes.get(), false, false);
        target.writeStatus(saved->status.get(), false, false);
        target.writeRecord(record::kVersion, saved->version.get(), false, false);
        target.writeRecord(record::kView, saved->view.get(), false, false);
        // "History" ends with the saved text, whatever the notes and status writes composed.
        target.setOriginalHistory(saved->originalHistory.get());
        target.writeRecord(record::kHistory, saved->history.get(), false, false);
        target.writeRecord(record::kMirrorText, saved->mirrorText.get(), false, false);
        return result;
    });
}

} // namespace tessel
