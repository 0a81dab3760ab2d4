// The viewer's description of who posts application messages.
#pragma once

namespace KVXCore {
class KVXString;
} // namespace KVXCore

class MessageSource {
public:
    virtual ~MessageSource() = default;
    // Fills text with the source's description.
    virtual void describe(KVXCore::KVXString& text) const = 0;
};
