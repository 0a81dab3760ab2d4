// The four markup messages a viewer listens for, by the 64-bit type that the
// dispatcher files listeners under: the FNV-1a hash of each message's type text.
#pragma once

#include "contracts/messages/MessageConstants.h"

#include <cstdint>
#include <string_view>

namespace demo {

constexpr std::uint64_t fnv1a64(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

enum class MessageKind { Created, Modified, Deleted, Picked };

struct MessageType {
    MessageKind kind;
    std::string_view text;
    std::uint64_t id;
};

inline constexpr MessageType kMessageTypes[] = {
    {MessageKind::Created, tessel::messages::kMarkupCreatedMessageType,
     fnv1a64(tessel::messages::kMarkupCreatedMessageType)},
    {MessageKind::Modified, tessel::messages::kMarkupModifiedMessageType,
     fnv1a64(tessel::messages::kMarkupModifiedMessageType)},
    {MessageKind::Deleted, tessel::messages::kMarkupDeletedMessageType,
     fnv1a64(tessel::messages::kMarkupDeletedMessageType)},
    {MessageKind::Picked, tessel::messages::kObjectsPickedMessageType,
     fnv1a64(tessel::messages::kObjectsPickedMessageType)},
};

} // namespace demo
