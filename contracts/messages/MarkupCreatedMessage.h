// Announces that a markup's metadata record was created. It carries the adapter
// of the markup's object instance (not owned, may be null), its own copy of the
// message source's text, and createdFlag, which is always true.
#pragma once

#include "contracts/messages/OxMessage.h"

#include "contracts/host/Observable.h"
#include "contracts/kvx/KVXString.h"

namespace tessel {

class MarkupCreatedMessage final : public OxMessage {
public:
    MarkupCreatedMessage(ObjectFramework::Observable* observable, const KVXCore::KVXString& sourceText);
    ~MarkupCreatedMessage() override;

    unsigned long long messageType() const override;

    ObjectFramework::Observable* observable() const { return observable_; }
    const KVXCore::KVXString& sourceText() const { return sourceText_; }
    bool createdFlag() const { return createdFlag_; }

private:
    ObjectFramework::Observable* observable_;
    KVXCore::KVXString sourceText_;
    bool createdFlag_;
};

} // namespace tessel
