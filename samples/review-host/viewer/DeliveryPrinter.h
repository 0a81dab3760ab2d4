// The viewer's listener for the four markup messages: it prints each delivery
// as it arrives (the message type, the markup, the source text) and hands back
// no result. A message is valid only during the call, so it is read at once.
#pragma once

#include "console/Output.h"
#include "viewer/MarkupNames.h"

#include "contracts/host/MessageDispatcher.h"
#include "contracts/host/Observable.h"

#include <string>

namespace demo {

class DeliveryPrinter final : public MessageListener {
public:
    DeliveryPrinter(Output& out, const MarkupNames& names) : out_(out), names_(names) {}

    // Registers for each of the four message types; the printer must outlive the dispatcher's use of it.
    void listenTo(MessageDispatcher& dispatcher);

    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage* message) override;

private:
    void print(KVXApplicationFramework::KVXAppMessage& message);
    std::wstring markupOf(const ObjectFramework::Observable* observable) const;

    Output& out_;
    const MarkupNames& names_;
};

} // namespace demo
