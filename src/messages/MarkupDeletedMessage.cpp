#include "messages/MarkupDeletedMessage.h"

#include "messages/MessageConstants.h"

namespace tessel {

constinit const TypeIdentity MarkupDeletedMessage::typeIdentity(messages::kMarkupDeletedMessageType);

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
