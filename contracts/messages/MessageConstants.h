// Fixed texts of the application messages. A message class's type identity is
// the FNV-1a hash of its text, so these texts are part of the contract with
// every listener that registers for a message type.
#pragma once

namespace tessel::messages {

inline constexpr char kMarkupCreatedMessageType[] = "MarkupCreatedMessage";
inline constexpr char kMarkupModifiedMessageType[] = "MarkupModifiedMessage";
inline constexpr char kMarkupDeletedMessageType[] = "MarkupDeletedMessage";
inline constexpr char kObjectsPickedMessageType[] = "ObjectsPickedMessage";

} // namespace tessel::messages
