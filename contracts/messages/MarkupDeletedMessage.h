// Announces that a markup is being deleted. It carries the adapter of the
// markup's object instance (not owned, may be null) and its own copy of the
// message source's text.
#pragma once

#include "contracts/messages/OxMessage.h"

#include "contracts/host/Observable.h"
#include "contracts/kvx/KVXString.h"

namespace tessel {

class MarkupDeletedMessage final : public OxMessage {
public:
    MarkupDeletedMessage(ObjectFramework::Observable* observable, const KVXCore::KVXString& sourceText);
    ~MarkupDeletedMessage() override;

    unsigned long long messageType() const override;

    ObjectFramework::Observable* observable() const { return observable_; }
    const KVXCore::KVXString& sourceText() const { return sourceText_; }

private:
    ObjectFramework::Observable* observable_;
    KVXCore::KVXString sourceText_;
};

} // namespace tessel
