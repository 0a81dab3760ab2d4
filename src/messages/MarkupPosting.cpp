/*
 * Builds one of four toolkit messages around a markup's instance and delivers it on the calling
 * thread. The public functions differ only in the callable they pass to post, which checks the
 * helper, the toolkit and the instance before that callable may build anything. The callable makes
 * the message and an Announcement of the instance and hands both to dispatch, which returns
 * nothing, so S_OK does not tell whether a listener took the message.
 */
#include "messages/MarkupPosting.h"

#include "messages/Dispatch.h"
#include "contracts/messages/MarkupCreatedMessage.h"
#include "contracts/messages/MarkupDeletedMessage.h"
#include "contracts/messages/MarkupModifiedMessage.h"
#include "contracts/messages/ObjectsPickedMessage.h"

#include "contracts/host/MessageDispatcher.h"
#include "contracts/host/MessageSource.h"
#include "contracts/kvx/KVXString.h"
#include "com/HResult.h"
#include "libraries/ToolkitGate.h"

#include <new>

namespace tessel {

namespace {

// Checks what every post needs, in the order the helper is asked (source, then
// dispatcher), and lets deliver build the message and deliver it. Nothing a
// listener throws reaches the COM method that posted.
template <class Deliver>
HRESULT post(TypedInstanceHelper* helper, TypedInstance* instance, Deliver&& deliver) noexcept
{
    return comBoundary([&] {
        TESSEL_RETURN_HR_IF_NULL(E_FAIL, helper);
        // The messages and their texts are toolkit objects.
        TESSEL_RETURN_IF_FAILED(toolkitGate::reach());
        // Both are fetched before either is tested. A null instance is noticed only after the
        // toolkit gate, so a failure of the gate is what the caller sees first.
        MessageSource* source = helper->messageSource();
        MessageDispatcher* dispatcher = helper->messageDispatcher();
        TESSEL_RETURN_HR_IF(E_FAIL, !source || !dispatcher || !instance);
        deliver(*source, *dispatcher, *instance);
        return S_OK;
    });
}

template <class Message>
void deliverMarkupMessage(const MessageSource& source, MessageDispatcher& dispatcher, const TypedInstance& instance)
{
    KVXCore::KVXString sourceText;
    source.describe(sourceText);
    // Declared before the message, so it outlives both the message and the delivery that relies on
    // it to stop once the markup is deleted.
    const Announcement about(&instance);
    Message message(instance.observable(), sourceText);
    dispatch(dispatcher, message, about);
}

// The unnamed source keeps the signature that post calls with three arguments.
void deliverObjectsPicked(const MessageSource&, MessageDispatcher& dispatcher, const TypedInstance& instance)
{
    const ObjectsPickedMessage::PickedObjects picked{instance.observable()};
    const Announcement about(&instance);
    ObjectsPickedMessage message(picked);
    dispatch(dispatcher, message, about);
}

} // namespace

HRESULT postMarkupCreated(TypedInstanceHelper* helper, TypedInstance* instance) noexcept
{
    return post(helper, instance, deliverMarkupMessage<MarkupCreatedMessage>);
}

HRESULT postMarkupModified(TypedInstanceHelper* helper, TypedInstance* instance) noexcept
{
    return post(helper, instance, deliverMarkupMessage<MarkupModifiedMessage>);
}

HRESULT postMarkupDeleted(TypedInstanceHelper* helper, TypedInstance* instance) noexcept
{
    return post(helper, instance, deliverMarkupMessage<MarkupDeletedMessage>);
}

HRESULT postObjectsPicked(TypedInstanceHelper* helper, TypedInstance* instance) noexcept
{
    return post(helper, instance, deliverObjectsPicked);
}

} // namespace tessel
