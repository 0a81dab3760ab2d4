// Creating the metadata of a new markup, and undoing the creation.
#include "factory/CMetaDataFactory.h"
#include "libraries/ToolkitGate.h"

#include "metadata/CMetaData.h"
#include "metadata/InstanceId.h"
#include "metadata/MarkupRecord.h"
#include "metadata/TimeStamp.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include "contracts/kvx/KVXString.h"

namespace tessel {

using KVXCore::KVXString;
using Microsoft::WRL::ComPtr;

STDMETHODIMP CMetaDataFactory::CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory,
                                              BSTR bstrName, BSTR bstrView, BSTR bstrMarkupType, VARIANT_BOOL bUndoable,
                                              VARIANT* vCommandDelta, IMetaData2** pMetaData)
{
    return static_cast<IMetaDataFactory4*>(this)->CreateMetaData(bstrInstanceId, bstrAuthor, bstrLabel, bstrHistory,
                                                                 bstrName, bstrView, bstrMarkupType, nullptr, nullptr,
                                                                 bUndoable, vCommandDelta, pMetaData);
}

STDMETHODIMP CMetaDataFactory::CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory,
                                              BSTR bstrName, BSTR bstrView, BSTR bstrMarkupType,
                                              BSTR bstrParentInstanceId, VARIANT_BOOL bUndoable, VARIANT* vCommandDelta,
                                              IMetaData2** pMetaData)
{
    return static_cast<IMetaDataFactory4*>(this)->CreateMetaData(
        bstrInstanceId, bstrAuthor, bstrLabel, bstrHistory, bstrName, bstrView, bstrMarkupType, nullptr,
        bstrParentInstanceId, bUndoable, vCommandDelta, pMetaData);
}

STDMETHODIMP CMetaDataFactory::CreateMetaData(BSTR bstrInstanceId, BSTR bstrAuthor, BSTR bstrLabel, BSTR bstrHistory,
                                              BSTR bstrName, BSTR bstrView, BSTR bstrMarkupType, BSTR bstrDisplayType,
                                              BSTR bstrParentInstanceId, VARIANT_BOOL bUndoable, VARIANT* vCommandDelta,
                                              IMetaData2** pMetaData)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pMetaData);
    *pMetaData = nullptr;
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, vCommandDelta);
    // An out VARIANT: what it held is not the module's to clear.
    vCommandDelta->vt = VT_EMPTY;
    TESSEL_RETURN_HR_IF(E_INVALIDARG, SysStringLen(bstrInstanceId) == 0);
    const auto helper = typedInstanceHelper.pin();
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, helper);
    TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
    return comCall(unknown(), [&] {
        const KVXString instanceId(bstrInstanceId);
        // The toolkit's text ends at the first null character that the number text holds.
        const KVXString instanceNumber(instanceId::numberText(bstrInstanceId, SysStringLen(bstrInstanceId)).data());
        helper->setMarkupType(bstrMarkupType);

        // For an undoable creation the helper leaves its undo record here. The delta carries it
        // only once the instance is there and the record was written: a helper that throws or
        // writes none leaves the delta empty.
        void* undoRecord = nullptr;
        TypedInstance* instance = helper->createInstance(instanceId, instanceNumber, bUndoable ? &undoRecord : nullptr);
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, instance);
        if (bUndoable && undoRecord) {
            vCommandDelta->vt = VT_BYREF;
            vCommandDelta->byref = undoRecord;
            // Its undo deletes the instance, which the metadata objects over it must then let go of.
            creations.remember(undoRecord, instance);
        }

        // One stamp serves for "Modified" and "Created".
        ScopedBstr stamp;
        TESSEL_RETURN_IF_FAILED(makeTimeStamp(stamp.receive()));

        ComPtr<IMetaData3> created;
        CMetaData* metaData = nullptr;
        VARIANT handle;
        handle.vt = VT_BYREF;
        handle.byref = instance;
        TESSEL_RETURN_IF_FAILED(makeMetaData(handle, created, metaData));

        // The record is written without stamping or announcing each property.
        TESSEL_RETURN_IF_FAILED(metaData->initHistory(bstrHistory));
        TESSEL_RETURN_IF_FAILED(metaData->writeNotes(ScopedBstr(L"").get(), RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeModified(stamp.get(), ModifiedNotice::Silent));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kCreated, stamp.get(), RecordWrite::Store));
        ScopedBstr author = ScopedBstr::copyOf(bstrAuthor);
        if (author.empty()) {
            TESSEL_RETURN_HR_IF(E_OUTOFMEMORY, GetUsername(author.resetAndReceive()) == E_OUTOFMEMORY);
        }
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kAuthor, author.get(), RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kLabel, bstrLabel, RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeStatus(ScopedBstr(record::kNoStatus).get(), RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kName, bstrName, RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kView, bstrView, RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(
            metaData->writeRecord(record::kVersion, ScopedBstr(record::kCurrentVersion).get(), RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kMarkupType, bstrMarkupType, RecordWrite::Store));
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kDisplayType, bstrDisplayType, RecordWrite::Store));
        if (SysStringLen(bstrParentInstanceId) != 0) {
            TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kParentId, bstrParentInstanceId, RecordWrite::Store));
        }
        TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kInstanceId, bstrInstanceId, RecordWrite::Store));

        // The object is the caller's from here on, even when the announcement fails.
        *pMetaData = created.Detach();
        return postMarkupCreated(instance);
    });
}

STDMETHODIMP CMetaDataFactory::UndoCreateMetaData(VARIANT vCommandDelta)
{
    TESSEL_RETURN_HR_IF(E_FAIL, vCommandDelta.vt != VT_BYREF);
    const auto helper = typedInstanceHelper.pin();
    TESSEL_RETURN_HR_IF_NULL(E_FAIL, helper);
    return comCall(unknown(), [&] {
        TypedInstance* created = creations.instanceOf(vCommandDelta.byref);
        const HRESULT undone = helper->undoCreateInstance(vCommandDelta.byref, true);
        // The host may have come back meanwhile; only a record that still names the instance counts.
        if (SUCCEEDED(undone) && created && creations.instanceOf(vCommandDelta.byref) == created) {
            instanceDeleted(created);
        }
        return undone;
    });
}

} // namespace tessel
