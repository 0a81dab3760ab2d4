// The text report of CIdMap: every markup with metadata, in report order.
#include "idmap/CIdMap.h"

#include "idmap/MapReport.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <utility>

namespace tessel {

STDMETHODIMP CIdMap::getMetaDataMapText(BSTR* pbstrText)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pbstrText);
    *pbstrText = nullptr;
    // Entries that hold only a drawing object are left out. The walk over idMap ends before
    // buildMapReport starts, so a mapping added or removed while the report is built cannot
    // invalidate the iteration.
    return comCall(unknown(), [&] {
        std::vector<MarkupVisit> visits;
        visits.reserve(idMap.size());
        for (const auto& [id, entry] : idMap) {
            if (entry->metaData) {
                visits.push_back({id, entry->metaData});
            }
        }
        MapReport report = buildMapReport(visits);
        // An empty report counts as a failure, with a null text rather than an empty string.
        if (report.text.empty()) {
            *pbstrText = nullptr;
            return E_FAIL;
        }
        *pbstrText = ScopedBstr(report.text.c_str(), static_cast<UINT>(report.text.size())).release();
        return S_OK;
    });
}

} // namespace tessel
