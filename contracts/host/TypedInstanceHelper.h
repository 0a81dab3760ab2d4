// The viewer's helper that creates and deletes markup instances in its current
// document and gives access to the viewer's messaging. A plain object, not COM:
// whoever it is handed to owns it and deletes it through its virtual destructor.
// The order of the virtual operations is the viewer's contract.
#pragma once

#include <windows.h>
#include <wtypes.h>

class MessageDispatcher;
class MessageSource;
class TypedInstance;

namespace KVXCore {
class KVXString;
} // namespace KVXCore

class TypedInstanceHelper {
public:
    virtual ~TypedInstanceHelper() = default;

    // The viewer's current document, as the viewer hands it out.
    virtual void setDocument(void* document) = 0;

    // Creates the instance of a new markup, or gives null. instanceNumber is the
    // number part of instanceId. A null undoRecordSlot means the creation is not
    // undoable; otherwise the helper stores the address of its undo record there.
    virtual TypedInstance* createInstance(const KVXCore::KVXString& instanceId,
                                          const KVXCore::KVXString& instanceNumber, void** undoRecordSlot) = 0;

    // Takes back a creation through the undo record that createInstance stored.
    virtual HRESULT undoCreateInstance(void* undoRecord, bool destroy) = 0;

    virtual HRESULT deleteInstance(TypedInstance* instance) = 0;

    // The viewer's message dispatcher, or null.
    virtual MessageDispatcher* messageDispatcher() = 0;

    // The source named in posted messages, or null.
    virtual MessageSource* messageSource() = 0;

    // The markup type of the instance that the next createInstance makes.
    virtual HRESULT setMarkupType(BSTR markupType) = 0;
};
