// The factory's announcements of markup events: each builds its message from
// the markup's instance and delivers it through the dispatcher of the factory's
// typed-instance helper, on the calling thread, before it returns. A listener
// that has the markup deleted through the factory ends the delivery: the
// listeners after it do not receive the message, whose instance is gone.
//
// E_FAIL for a null helper or instance, or a helper that gives no message
// source or no dispatcher; nothing is built then. S_OK once the message was
// delivered, whether or not anyone listens for it. Nothing a listener throws
// gets out: an allocation failure answers E_OUTOFMEMORY, anything else E_FAIL,
// as every COM method of the module answers (comBoundary).
#pragma once

#include "contracts/host/TypedInstance.h"
#include "contracts/host/TypedInstanceHelper.h"

#include <windows.h>

namespace tessel {

// A MarkupCreatedMessage with the instance's adapter and the source's text.
HRESULT postMarkupCreated(TypedInstanceHelper* helper, TypedInstance* instance) noexcept;
// A MarkupModifiedMessage with the instance's adapter and the source's text.
HRESULT postMarkupModified(TypedInstanceHelper* helper, TypedInstance* instance) noexcept;
// A MarkupDeletedMessage with the instance's adapter and the source's text.
HRESULT postMarkupDeleted(TypedInstanceHelper* helper, TypedInstance* instance) noexcept;
// An ObjectsPickedMessage whose set holds the instance's adapter, null or not.
// The helper must give a message source although its text is not used.
HRESULT postObjectsPicked(TypedInstanceHelper* helper, TypedInstance* instance) noexcept;

} // namespace tessel
