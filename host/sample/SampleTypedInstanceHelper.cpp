/*
 * Records the calls it receives and carries them out on the SampleDocument behind the untyped
 * pointer from setDocument, which must be set before createInstance can succeed. The instances
 * live in the document; an undo record here just points to one, and the record's address is the
 * handle that the caller gives back to undoCreateInstance. deleteInstance clears the pointers to
 * what it removed, so that a later undo does not remove it again. The two counters are shared by
 * the helpers of the process and are atomic.
 */
#include "samplehost/SampleTypedInstanceHelper.h"

#include "samplehost/SampleDocument.h"

#include "contracts/kvx/KVXString.h"

#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace samplehost {

namespace {

std::atomic<int> liveHelpers{0};
std::atomic<int> deletionCalls{0};

std::wstring text(const KVXCore::KVXString& string)
{
    // The conversion to a character pointer may give null, from which std::wstring cannot be
    // built.
    const wchar_t* characters = string;
    return characters ? std::wstring(characters) : std::wstring();
}

} // namespace

SampleTypedInstanceHelper::SampleTypedInstanceHelper()
{
    ++liveHelpers;
}

SampleTypedInstanceHelper::~SampleTypedInstanceHelper()
{
    --liveHelpers;
}

int SampleTypedInstanceHelper::liveCount()
{
    return liveHelpers.load();
}

int SampleTypedInstanceHelper::deletionCount()
{
    return deletionCalls.load();
}

// The viewer hands out its document as it is; the sample viewer's is a SampleDocument.
SampleDocument* SampleTypedInstanceHelper::sampleDocument() const
{
    return static_cast<SampleDocument*>(document_);
}

void SampleTypedInstanceHelper::setDocument(void* document)
{
    document_ = document;
}

TypedInstance* SampleTypedInstanceHelper::createInstance(const KVXCore::KVXString& instanceId,
                                                         const KVXCore::KVXString& instanceNumber,
                                                         void** undoRecordSlot)
{
    // The arguments are recorded before the switches are looked at, so a test can read them after
    // a failed or throwing call too.
    ++createCalls_;
    lastInstanceId_ = text(instanceId);
    lastInstanceNumber_ = text(instanceNumber);
    lastUndoSlotWasNull_ = undoRecordSlot == nullptr;
    if (createThrows_) {
        throw std::bad_alloc();
    }
    SampleDocument* document = sampleDocument();
    if (createFails_ || !document) {
        return nullptr;
    }
    SampleInstance& instance = document->add(kind_, lastInstanceId_);
    // Each record is a heap object of its own, so the address in the slot stays valid when the
    // vector grows or another record is erased.
    if (undoRecordSlot && !writesNoUndoRecord_) {
        *undoRecordSlot = undoRecords_.emplace_back(std::make_unique<UndoRecord>(UndoRecord{&instance})).get();
    }
    return &instance;
}

HRESULT SampleTypedInstanceHelper::undoCreateInstance(void* undoRecord, bool destroy)
{
    ++undoCalls_;
    lastUndoDestroy_ = destroy;
    // The handle is compared as an address and not dereferenced, so an unknown or already used one
    // ends in E_INVALIDARG.
    const auto found = std::find_if(undoRecords_.begin(), undoRecords_.end(),
                                    [undoRecord](const auto& record) { return record.get() == undoRecord; });
    if (found == undoRecords_.end()) {
        return E_INVALIDARG;
    }
    // A null instance means that deleteInstance took it earlier; the record is still used up and
    // the answer is S_OK.
    if ((*found)->instance && sampleDocument()) {
        sampleDocument()->remove((*found)->instance);
    }
    undoRecords_.erase(found);
    return S_OK;
}

HRESULT SampleTypedInstanceHelper::deleteInstance(TypedInstance* instance)
{
    ++deleteCalls_;
    ++deletionCalls;
    if (deleteFails_) {
        return E_FAIL;
    }
    SampleDocument* document = sampleDocument();
    if (!instance || !document || !document->remove(instance)) {
        return E_INVALIDARG;
    }
    for (const auto& record : undoRecords_) {
        if (record->instance == instance) {
            record->instance = nullptr;
        }
    }
    return S_OK;
}

MessageDispatcher* SampleTypedInstanceHelper::messageDispatcher()
{
    return answersDispatcher_ ? &dispatcher_ : nullptr;
}

MessageSource* SampleTypedInstanceHelper::messageSource()
{
    return answersSource_ ? &source_ : nullptr;
}

HRESULT SampleTypedInstanceHelper::setMarkupType(BSTR markupType)
{
    ++markupTypeCalls_;
    // SysStringLen gives 0 for a null BSTR, which leaves the type empty.
    markupType_.assign(markupType ? markupType : L"", SysStringLen(markupType));
    return S_OK;
}

} // namespace samplehost
