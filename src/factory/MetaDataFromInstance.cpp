// Metadata objects over instances that already exist in a loaded document.
#include "factory/CMetaDataFactory.h"
#include "libraries/ToolkitGate.h"

#include "metadata/CMetaData.h"
#include "metadata/MarkupRecord.h"
#include "com/HResult.h"

#include <string_view>

namespace tessel {

using Microsoft::WRL::ComPtr;

STDMETHODIMP CMetaDataFactory::CreateMetaDataFromInstance(VARIANT vInstance, BSTR bstrPageDescriptor,
                                                          IMetaData2** pMetaData)
{
    // The page descriptor is only required to be there.
    if (pMetaData) {
        *pMetaData = nullptr;
    }
    TESSEL_RETURN_HR_IF(E_INVALIDARG, vInstance.vt != VT_BYREF || SysStringLen(bstrPageDescriptor) == 0);
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pMetaData);
    TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
    return comCall(unknown(), [&] {
        ComPtr<IMetaData3> created;
        CMetaData* metaData = nullptr;
        TESSEL_RETURN_IF_FAILED(makeMetaData(vInstance, created, metaData));

        // The history as stored becomes the kept history; an instance without one cannot be wrapped.
        ScopedBstr history;
        TESSEL_RETURN_IF_FAILED(created->get_history(history.receive()));
        TESSEL_RETURN_IF_FAILED(metaData->initHistory(history.get()));
        TESSEL_RETURN_IF_FAILED(metaData->writeNotes(ScopedBstr(L"").get(), RecordWrite::Store));

        // Records of the older form get the markup type they lack.
        ScopedBstr version;
        created->get_version(version.receive());
        if (std::wstring_view(version.c_str(), version.length()) == record::kOlderVersion) {
            ScopedBstr markupType;
            if (FAILED(created->get_markupType(markupType.receive())) || markupType.empty()) {
                metaData->writeRecord(record::kMarkupType, ScopedBstr(record::kOlderDefaultMarkupType).get(),
                                      RecordWrite::Store);
            }
        }

        ScopedBstr identifier;
        created->get_instanceId(identifier.receive());
        if (!identifier.empty()) {
            TESSEL_RETURN_IF_FAILED(metaData->writeRecord(record::kInstanceId, identifier.get(), RecordWrite::Store));
        }
        *pMetaData = created.Detach();
        return S_OK;
    });
}

} // namespace tessel
