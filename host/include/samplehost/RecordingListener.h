// A listener that remembers the type of every message it was handed, in order.
// Optionally it runs an action during the call (to unregister itself, or to
// post again) and hands back a result object, which tells the listener when
// it is deleted.
#pragma once

#include "contracts/host/MessageDispatcher.h"

#include <functional>
#include <vector>

namespace samplehost {

class RecordingListener final : public MessageListener {
public:
    using Action = std::function<void(KVXApplicationFramework::KVXAppMessage& message)>;

    void setAction(Action action) { action_ = std::move(action); }
    void setReturnsResult(bool returns) { returnsResult_ = returns; }

    // The messageType() of each message handled, first to last.
    const std::vector<unsigned long long>& types() const { return types_; }
    std::size_t count() const { return types_.size(); }
    int resultsHandedOut() const { return resultsHandedOut_; }
    int resultsDeleted() const { return resultsDeleted_; }

    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage* message) override;

private:
    class Result;

    std::vector<unsigned long long> types_;
    Action action_;
    bool returnsResult_ = false;
    int resultsHandedOut_ = 0;
    int resultsDeleted_ = 0;
};

} // namespace samplehost
