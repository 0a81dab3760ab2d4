// The text report of CIdMap: every markup with metadata, in report order.
#include "idmap/CIdMap.h"

#include "idmap/MapReport.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <utility>

namespace tessel {

STDMETHODIMP CIdMap::getMetaDataMapText(BSTR* bsrText)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, bsrText);
    *bsrText = nullptr;
    return comCall(unknown(), [&] {
        std::vector<MarkupVisit> visits;
        visits.reserve(idMap.size());
        for (const auto& [id, entry] : idMap) {
            if (entry->metaData) {
                visits.push_back({id, entry->metaData});
            }
        }
        MapReport report = buildMapReport(visits);
        reportOrder = std::move(report.order);
        if (report.text.empty()) {
            *bsrText = nullptr;
            return E_FAIL;
        }
        *bsrText = ScopedBstr(report.text.c_str(), static_cast<UINT>(report.text.size())).release();
        return S_OK;
    });
}

} // namespace tessel
