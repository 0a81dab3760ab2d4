// The id sequences of CIdMap: markup ids count up from 1, instance numbers count down from the top
// of the 32-bit range, below every number indexed when the sequence was derived. Neither wraps:
// a sequence that has run out answers E_FAIL and hands out nothing.
#include "idmap/CIdMap.h"

#include "metadata/InstanceId.h"
#include "com/HResult.h"
#include "com/Scoped.h"

#include <cstdint>
#include <cwchar>
#include <limits>
#include <optional>
#include <string>

namespace tessel {

STDMETHODIMP CIdMap::getNextMarkupId(MarkupId* Id)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, Id);
    // The limit is tested before the increment, so the largest id is still handed out; after it
    // the counter stays put and later calls fail instead of overflowing.
    TESSEL_RETURN_HR_IF(E_FAIL, lastMarkupId == std::numeric_limits<MarkupId>::max());
    *Id = ++lastMarkupId;
    return S_OK;
}

STDMETHODIMP CIdMap::getNextMarkupIdAsVariant(VARIANT* vId)
{
    TESSEL_RETURN_HR_IF_NULL(E_INVALIDARG, vId);
    // Set first, so that a failure below leaves an empty variant.
    vId->vt = VT_EMPTY;
    MarkupId id = 0;
    TESSEL_RETURN_IF_FAILED(getNextMarkupId(&id));
    vId->vt = VT_I4;
    vId->lVal = id;
    return S_OK;
}

STDMETHODIMP CIdMap::getMarkupIdFromVariant(VARIANT vId, MarkupId* Id)
{
    // Only an exact VT_I4 is taken, without coercion, and the value is not range-checked: 0 or a
    // negative number passes through.
    TESSEL_RETURN_HR_IF(E_INVALIDARG, !Id || vId.vt != VT_I4);
    *Id = vId.lVal;
    return S_OK;
}

STDMETHODIMP CIdMap::initializeInstanceIdSeq()
{
    // The restart comes first because it would discard the limits set in the loop. Texts whose
    // number reads as 0 set no limit.
    nextInstanceNumber.restart();
    instanceIdIndex.forEach([&](const wchar_t* text, MarkupId) {
        if (const std::int32_t number = instanceId::sequenceNumber(text, std::wcslen(text)); number != 0) {
            nextInstanceNumber.stayBelow(number);
        }
    });
    return S_OK;
}

HRESULT CIdMap::readyInstanceIdSeq()
{
    // The flag is set only after success, so a failed derivation is tried again. A direct call to
    // initializeInstanceIdSeq leaves the flag alone.
    if (!instanceIdSeqReady) {
        TESSEL_RETURN_IF_FAILED(initializeInstanceIdSeq());
        instanceIdSeqReady = true;
    }
    return S_OK;
}

STDMETHODIMP CIdMap::getNextInstanceId(BSTR* pbstrId)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, pbstrId);
    *pbstrId = nullptr;
    TESSEL_RETURN_IF_FAILED(readyInstanceIdSeq());
    const std::optional<std::int32_t> number = nextInstanceNumber.peek();
    TESSEL_RETURN_HR_IF(E_FAIL, !number);
    return comBoundary([&] {
        const std::wstring text = instanceId::generated(*number);
        *pbstrId = ScopedBstr(text.c_str(), static_cast<UINT>(text.size())).release();
        // The number is used up only once its text exists; an exception before this point leaves
        // it for the next call.
        nextInstanceNumber.advance();
        return S_OK;
    });
}

STDMETHODIMP CIdMap::getMarkupIdFromInstanceId(BSTR instId, MarkupId* markupId)
{
    TESSEL_RETURN_HR_IF_NULL(E_POINTER, markupId);
    TESSEL_RETURN_HR_IF(E_INVALIDARG, !instId || instId[0] == L'\0');
    return comBoundary([&] {
        // The index compares linguistically, so the text need not match the key's code units. On
        // failure markupId is left unwritten.
        const MarkupId* found = instanceIdIndex.find(instId);
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, found);
        *markupId = *found;
        return S_OK;
    });
}

} // namespace tessel
