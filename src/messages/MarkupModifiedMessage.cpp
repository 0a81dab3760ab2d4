#include "messages/MarkupModifiedMessage.h"

#include "messages/MessageConstants.h"

namespace tessel {

constinit const TypeIdentity MarkupModifiedMessage::typeIdentity(messages::kMarkupModifiedMessageType);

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
