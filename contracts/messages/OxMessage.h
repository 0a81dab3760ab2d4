// The base of the module's messages that take part in the toolkit's ownership
// protocol. The application-message part comes first, so a message's address is
// that of its KVXAppMessage part; the ownership part follows and is inherited
// unchanged. Abstract: each concrete message gives its own messageType.
#pragma once

#include "contracts/kvx/KVXAppMessage.h"
#include "contracts/kvx/KVXOwnable.h"

namespace tessel {

class OxMessage : public KVXApplicationFramework::KVXAppMessage, public KVXCore::KVXOwnable {
public:
    ~OxMessage() override = default;

protected:
    OxMessage() = default;
};

} // namespace tessel
