// The base of the application framework's messages. A message class gives its
// type identity through messageType(); listeners select messages by it. The
// framework counts the messages alive in the process.
#pragma once

#include "contracts/kvx/KVXExport.h"

namespace KVXApplicationFramework {

class KVXAppMessage {
public:
    KVXAPP_API KVXAppMessage();
    KVXAppMessage(const KVXAppMessage&) = delete;
    KVXAppMessage& operator=(const KVXAppMessage&) = delete;
    virtual ~KVXAppMessage() { messageDestroyed(); }

    virtual unsigned long long messageType() const = 0;

    // Messages constructed and not yet destroyed, in the whole process.
    KVXAPP_API static int liveMessages();

private:
    KVXAPP_API static void messageDestroyed();
};

} // namespace KVXApplicationFramework
