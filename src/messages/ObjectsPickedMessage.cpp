/*
 * Gives listeners the set of picked objects: the constructor takes the set, the accessors hand it
 * back with the pick details, and messageType answers the hash of the class's identity text.
 */
#include "contracts/messages/ObjectsPickedMessage.h"

#include "messages/TypeIdentity.h"

#include "contracts/messages/MessageConstants.h"

namespace tessel {

namespace {

// Constant-initialised, so messageType also works while other static objects are still being
// constructed.
constinit const TypeIdentity typeIdentity(messages::kObjectsPickedMessageType);

} // namespace

// The pick code starts at 0 and the three flags at false, whatever the set holds.
ObjectsPickedMessage::ObjectsPickedMessage(const PickedObjects& pickedObjects)
    : pickedObjects_(pickedObjects), pickCode_(0), pickFlag1_(false), pickFlag2_(false), pickFlag3_(false)
{
}

ObjectsPickedMessage::~ObjectsPickedMessage() = default;

unsigned long long ObjectsPickedMessage::messageType() const
{
    return typeIdentity.value();
}

const ObjectsPickedMessage::PickedObjects& ObjectsPickedMessage::pickedObjects() const
{
    return pickedObjects_;
}

int ObjectsPickedMessage::pickCode() const
{
    return pickCode_;
}

bool ObjectsPickedMessage::pickFlag1() const
{
    return pickFlag1_;
}

bool ObjectsPickedMessage::pickFlag2() const
{
    return pickFlag2_;
}

bool ObjectsPickedMessage::pickFlag3() const
{
    return pickFlag3_;
}

} // namespace tessel
