/*
 * Carries an observable and a source text, with the created flag set, to the listeners that
 * dispatch finds under its type number.
 */
#include "contracts/messages/MarkupCreatedMessage.h"

#include "messages/TypeIdentity.h"

#include "contracts/messages/MessageConstants.h"

namespace tessel {

namespace {

// Constant-initialized, so messageType() can use it even during static initialization.
constinit const TypeIdentity typeIdentity(messages::kMarkupCreatedMessageType);

} // namespace

MarkupCreatedMessage::MarkupCreatedMessage(ObjectFramework::Observable* observable,
                                           const KVXCore::KVXString& sourceText)
    : observable_(observable), sourceText_(sourceText), createdFlag_(true)
{
}

MarkupCreatedMessage::~MarkupCreatedMessage() = default;

unsigned long long MarkupCreatedMessage::messageType() const
{
    return typeIdentity.value();
}

} // namespace tessel
