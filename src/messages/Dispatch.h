// Synchronous delivery of an application message to the listeners that the
// viewer registered with its dispatcher for the message's type. Deliveries may
// nest on one thread; the outermost one removes the entries that listeners
// left dead while a delivery ran.
#pragma once

#include "messages/Announcements.h"

#include "contracts/host/MessageDispatcher.h"
#include "contracts/kvx/KVXAppMessage.h"

namespace tessel {

// Calls each live listener of message.messageType() in registration order and
// deletes any result it hands back. An exception from a listener ends the
// delivery and goes on to the caller, with the dispatcher's depth restored.
void dispatch(MessageDispatcher& dispatcher, KVXApplicationFramework::KVXAppMessage& message);

// The same for a message about a markup: once a listener has had the markup
// deleted, the message goes to no further listener.
void dispatch(MessageDispatcher& dispatcher, KVXApplicationFramework::KVXAppMessage& message,
              const Announcement& about);

} // namespace tessel
