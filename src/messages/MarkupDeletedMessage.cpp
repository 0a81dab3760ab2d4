/*
 * Carries an observable and a source text to listeners; dispatch takes messageType() as the key
 * under which it looks them up.
 */
#include "contracts/messages/MarkupDeletedMessage.h"

#include "messages/TypeIdentity.h"

#include "contracts/messages/MessageConstants.h"

namespace tessel {

namespace {

// Initialized at compile time, so it depends on no initialization order between files.
constinit const TypeIdentity typeIdentity(messages::kMarkupDeletedMessageType);

} // namespace

MarkupDeletedMessage::MarkupDeletedMessage(ObjectFramework::Observable* observable,
                                           const KVXCore::KVXString& sourceText)
    : observable_(observable), sourceText_(sourceText)
{
}

MarkupDeletedMessage::~MarkupDeletedMessage() = default;

unsigned long long MarkupDeletedMessage::messageType() const
{
    return typeIdentity.value();
}

} // namespace tessel
