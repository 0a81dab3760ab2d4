// The sample viewer's typed-instance helper. It makes and removes instances in
// the document it was given, keeps an undo record per undoable creation, and
// owns the dispatcher and message source it hands out. It records what it was
// told, and switches make each of its answers fail. Made with new by a test and
// then owned by whoever it is handed to; liveCount() tells whether that owner
// destroyed it.
#pragma once

#include "contracts/host/MessageDispatcher.h"
#include "contracts/host/TypedInstanceHelper.h"
#include "samplehost/ObservableKind.h"
#include "samplehost/SampleMessageSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace samplehost {

class SampleDocument;
class SampleInstance;

class SampleTypedInstanceHelper final : public TypedInstanceHelper {
public:
    SampleTypedInstanceHelper();
    ~SampleTypedInstanceHelper() override;
    SampleTypedInstanceHelper(const SampleTypedInstanceHelper&) = delete;
    SampleTypedInstanceHelper& operator=(const SampleTypedInstanceHelper&) = delete;

    // Helpers alive in the process.
    static int liveCount();
    // deleteInstance calls of every helper of the process, for a check that must know whether a
    // markup may have been deleted.
    static int deletionCount();

    // The kind of observable that createInstance gives its instances.
    void setObservableKind(ObservableKind kind) { kind_ = kind; }
    void setCreateFails(bool fails) { createFails_ = fails; }
    // createInstance then throws std::bad_alloc before it makes anything.
    void setCreateThrows(bool throws) { createThrows_ = throws; }
    // createInstance then makes the instance but writes no undo record.
    void setWritesNoUndoRecord(bool writesNone) { writesNoUndoRecord_ = writesNone; }
    // deleteInstance then answers E_FAIL and removes nothing.
    void setDeleteFails(bool fails) { deleteFails_ = fails; }
    void setAnswersDispatcher(bool answers) { answersDispatcher_ = answers; }
    void setAnswersSource(bool answers) { answersSource_ = answers; }

    // What the helper was told.
    void* document() const { return document_; }
    const std::wstring& markupType() const { return markupType_; }
    int markupTypeCalls() const { return markupTypeCalls_; }
    int createCalls() const { return createCalls_; }
    const std::wstring& lastInstanceId() const { return lastInstanceId_; }
    const std::wstring& lastInstanceNumber() const { return lastInstanceNumber_; }
    bool lastUndoSlotWasNull() const { return lastUndoSlotWasNull_; }
    int undoCalls() const { return undoCalls_; }
    bool lastUndoDestroy() const { return lastUndoDestroy_; }
    int deleteCalls() const { return deleteCalls_; }

    // Undo records issued and not yet used by undoCreateInstance.
    std::size_t undoRecords() const { return undoRecords_.size(); }

    MessageDispatcher& dispatcher() { return dispatcher_; }
    SampleMessageSource& source() { return source_; }

    void setDocument(void* document) override;
    TypedInstance* createInstance(const KVXCore::KVXString& instanceId, const KVXCore::KVXString& instanceNumber,
                                  void** undoRecordSlot) override;
    HRESULT undoCreateInstance(void* undoRecord, bool destroy) override;
    HRESULT deleteInstance(TypedInstance* instance) override;
    MessageDispatcher* messageDispatcher() override;
    MessageSource* messageSource() override;
    HRESULT setMarkupType(BSTR markupType) override;

private:
    // What an undoable creation made; the instance is null once deleteInstance removed it.
    struct UndoRecord {
        SampleInstance* instance;
    };

    SampleDocument* sampleDocument() const;

    ObservableKind kind_ = ObservableKind::LegacyInstance;
    bool createFails_ = false;
    bool createThrows_ = false;
    bool writesNoUndoRecord_ = false;
    bool deleteFails_ = false;
    bool answersDispatcher_ = true;
    bool answersSource_ = true;

    void* document_ = nullptr;
    std::wstring markupType_;
    int markupTypeCalls_ = 0;
    int createCalls_ = 0;
    std::wstring lastInstanceId_;
    std::wstring lastInstanceNumber_;
    bool lastUndoSlotWasNull_ = false;
    int undoCalls_ = 0;
    bool lastUndoDestroy_ = false;
    int deleteCalls_ = 0;

    std::vector<std::unique_ptr<UndoRecord>> undoRecords_;
    MessageDispatcher dispatcher_;
    SampleMessageSource source_;
};

} // namespace samplehost
