/*
 * Pairs an observable with a source text for delivery; the number from messageType() decides which
 * registered listeners dispatch calls with it.
 */
#include "contracts/messages/MarkupModifiedMessage.h"

#include "messages/TypeIdentity.h"

#include "contracts/messages/MessageConstants.h"

namespace tessel {

namespace {

// Needs no run-time initialization, so the type number is there before any constructor runs.
constinit const TypeIdentity typeIdentity(messages::kMarkupModifiedMessageType);

} // namespace

MarkupModifiedMessage::MarkupModifiedMessage(ObjectFramework::Observable* observable,
                                             const KVXCore::KVXString& sourceText)
    : observable_(observable), sourceText_(sourceText)
{
}

MarkupModifiedMessage::~MarkupModifiedMessage() = default;

unsigned long long MarkupModifiedMessage::messageType() const
{
    return typeIdentity.value();
}

} // namespace tessel
