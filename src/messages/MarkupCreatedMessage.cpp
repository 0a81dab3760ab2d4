#include "messages/MarkupCreatedMessage.h"

#include "messages/MessageConstants.h"

namespace tessel {

constinit const TypeIdentity MarkupCreatedMessage::typeIdentity(messages::kMarkupCreatedMessageType);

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
