// The viewer's listener that prints each markup message as it arrives.
#include "viewer/DeliveryPrinter.h"

#include "console/Text.h"
#include "viewer/HostInstances.h"
#include "viewer/MessageTypes.h"

#include "contracts/messages/MarkupCreatedMessage.h"
#include "contracts/messages/MarkupDeletedMessage.h"
#include "contracts/messages/MarkupModifiedMessage.h"
#include "contracts/messages/ObjectsPickedMessage.h"

#include "contracts/kvx/KVXDefinedObjectInstance.h"

#include <algorithm>

namespace demo {

namespace {

const MessageType* typeOf(const KVXApplicationFramework::KVXAppMessage& message)
{
    const std::uint64_t id = message.messageType();
    const auto found = std::find_if(std::begin(kMessageTypes), std::end(kMessageTypes),
                                    [id](const MessageType& type) { return type.id == id; });
    return found == std::end(kMessageTypes) ? nullptr : found;
}

// The picked objects. The accessors of the picked message are virtual and
// their code lies in Tessel.dll: a call through a pointer to member goes
// through the message's table, as the viewer reads them, where a plain call
// on the final class would bind to Tessel's code directly.
const tessel::ObjectsPickedMessage::PickedObjects& pickedObjects(const tessel::ObjectsPickedMessage& message)
{
    constexpr auto accessor = &tessel::ObjectsPickedMessage::pickedObjects;
    return (message.*accessor)();
}

} // namespace

void DeliveryPrinter::listenTo(MessageDispatcher& dispatcher)
{
    for (const MessageType& type : kMessageTypes) {
        dispatcher.registerListener(type.id, this);
    }
}

MessageResult* DeliveryPrinter::handleMessage(KVXApplicationFramework::KVXAppMessage* message)
{
    // The delivery runs inside Tessel's posting: nothing may be thrown back into it.
    try {
        if (message) {
            print(*message);
        }
    } catch (...) {
        out_.line(L"  * (a delivery could not be printed)");
    }
    return nullptr;
}

void DeliveryPrinter::print(KVXApplicationFramework::KVXAppMessage& message)
{
    const MessageType* type = typeOf(message);
    if (!type) {
        return;
    }
    std::wstring line = L"  * " + fromUtf8(type->text) + L": ";
    switch (type->kind) {
    case MessageKind::Created: {
        const auto& created = static_cast<const tessel::MarkupCreatedMessage&>(message);
        line += markupOf(created.observable()) + L", source " + inQuotes(kvxText(created.sourceText()));
        break;
    }
    case MessageKind::Modified: {
        const auto& modified = static_cast<const tessel::MarkupModifiedMessage&>(message);
        line += markupOf(modified.observable()) + L", source " + inQuotes(kvxText(modified.sourceText()));
        break;
    }
    case MessageKind::Deleted: {
        const auto& deleted = static_cast<const tessel::MarkupDeletedMessage&>(message);
        line += markupOf(deleted.observable()) + L", source " + inQuotes(kvxText(deleted.sourceText()));
        break;
    }
    case MessageKind::Picked: {
        const auto& picked = static_cast<const tessel::ObjectsPickedMessage&>(message);
        std::wstring markups;
        for (const ObjectFramework::Observable* observable : pickedObjects(picked)) {
            markups += (markups.empty() ? L"" : L", ") + markupOf(observable);
        }
        line += markups;
        break;
    }
    }
    out_.line(line);
}

// The markup's name and instance id, read from the instance behind the adapter.
std::wstring DeliveryPrinter::markupOf(const ObjectFramework::Observable* observable) const
{
    const auto* legacy = dynamic_cast<const ObjectFramework::ObservableLegacyInstance*>(observable);
    if (!legacy || !legacy->instance) {
        return L"(no markup instance)";
    }
    const std::wstring instanceId = kvxText(legacy->instance->id());
    const std::optional<NamedMarkup> named = names_.byInstanceId(instanceId);
    return named ? named->name + L" [" + instanceId + L"]" : L"[" + instanceId + L"]";
}

} // namespace demo
