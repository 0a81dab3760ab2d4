// The listings of CMetaData: the markup's node text and a flat dump of the
// properties of its instance.
#include "metadata/CMetaData.h"

#include "metadata/InstanceId.h"
#include "com/HResult.h"
#include "libraries/ToolkitGate.h"
#include "objectframework/ObservableUtility.h"

#include "contracts/host/TypedInstance.h"
#include "contracts/kvx/KVXProperty.h"

#include <initializer_list>
#include <vector>

namespace tessel {

using KVXToolkit::KVXProperty;
using ObjectFramework::ObservableUtility;

namespace {

// Texts per listed property: name, value, category, type, units.
constexpr ULONG kTextsPerProperty = 5;

// Which properties `Properties` lists.
enum Selector : INT {
    // A selector value with no name here is not refused: selected() then takes every property, so
    // 0 or 3 lists the record and the rest together.
    kRecordOnly = 1,
    kAllButRecord = 2,
};

bool selected(INT propType, const KVXProperty& property)
{
    // Name and category decide together, so a property that shares only its name with a record
    // field need not count as part of the record.
    const bool inRecord = record::isRecordProperty(property.name(), property.category());
    if (propType == kRecordOnly) {
        return inRecord;
    }
    if (propType == kAllButRecord) {
        return !inRecord;
    }
    return true;
}

// Fills a BSTR array; a text that the toolkit hands over as null stays a null element.
HRESULT fillTexts(SAFEARRAY* array, const std::vector<const KVXProperty*>& listed)
{
    // The array must hold kTextsPerProperty elements for each listed property, since the loop
    // below advances this pointer without checking a bound.
    BSTR* elements = nullptr;
    TESSEL_RETURN_IF_FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&elements)));
    HRESULT hr = S_OK;
    try {
        for (const KVXProperty* property : listed) {
            // This order is the layout that callers index by, and the number of texts must stay
            // equal to kTextsPerProperty.
            for (const KVXCore::KVXString* text : {&property->name(), &property->value(), &property->category(),
                                                   &property->type(), &property->units()}) {
                *elements++ = ScopedBstr(static_cast<const wchar_t*>(*text)).release();
            }
        }
    } catch (const std::bad_alloc&) {
        // The error is kept rather than returned, so that the array is still unlocked below;
        // elements not reached stay null.
        hr = E_OUTOFMEMORY;
    }
    // A locked array cannot be destroyed, so the caller could not free it without this call.
    SafeArrayUnaccessData(array);
    return hr;
}

} // namespace

STDMETHODIMP CMetaData::get_nodes(VARIANT* pVal)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pVal);
    // The old content is overwritten without being freed, so the caller must pass a variant that
    // owns nothing; after a later failure it reads as empty.
    pVal->vt = VT_EMPTY;
    return comCall(unknown(), [&] {
        ScopedBstr identifier;
        TESSEL_RETURN_IF_FAILED(get_instanceId(identifier.receive()));
        TESSEL_RETURN_HR_IF(E_FAIL, identifier.empty());
        const std::wstring_view number = instanceId::numberText(identifier.get(), identifier.length());
        // An identifier that yields no number text still gives one element, an empty text.
        ScopedBstr node(number.empty() ? L"" : number.data(), static_cast<UINT>(number.size()));
        ScopedSafeArray array(SafeArrayCreateVector(VT_BSTR, 0, 1));
        TESSEL_RETURN_HR_IF_NULL(E_OUTOFMEMORY, array.get());
        LONG index = 0;
        // SafeArrayPutElement stores its own copy of the BSTR, so node still frees its text.
        TESSEL_RETURN_IF_FAILED(SafeArrayPutElement(array.get(), &index, node.get()));
        pVal->vt = VT_ARRAY | VT_BSTR;
        pVal->parray = array.release();
        return S_OK;
    });
}

STDMETHODIMP CMetaData::get_Properties(INT propType, VARIANT* pVal)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pVal);
    pVal->vt = VT_EMPTY;
    TESSEL_RETURN_HR_IF(E_FAIL, !hasInstance());
    TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
    return comCall(unknown(), [&] {
        ObservableUtility utility;
        ObservableUtility::PropertiesCollector collector;
        utility.collectProperties(markupInstance->observable(), &collector);
        TESSEL_RETURN_HR_IF(E_FAIL, collector.properties.empty());
        // These pointers refer into collector.properties, which must stay unchanged until the
        // texts are copied.
        std::vector<const KVXProperty*> listed;
        listed.reserve(collector.properties.size());
        for (const KVXProperty& property : collector.properties) {
            if (selected(propType, property)) {
                listed.push_back(&property);
            }
        }
        // A selection that matches nothing is a failure, not an empty array.
        TESSEL_RETURN_HR_IF(E_FAIL, listed.empty());
        // Three listed properties give 15 elements, and the texts of the second one start at index
        // 5.
        ScopedSafeArray array(SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(listed.size()) * kTextsPerProperty));
        TESSEL_RETURN_HR_IF_NULL(E_OUTOFMEMORY, array.get());
        TESSEL_RETURN_IF_FAILED(fillTexts(array.get(), listed));
        // Hosts read this listing as VT_SAFEARRAY, unlike the VT_ARRAY | VT_BSTR of nodes.
        pVal->vt = VT_SAFEARRAY;
        // Ownership passes to the variant only here, after the last step that can fail; until then
        // ScopedSafeArray frees the array.
        pVal->parray = array.release();
        return S_OK;
    });
}

} // namespace tessel
