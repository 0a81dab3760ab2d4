/*
 * Logs each message type, runs the optional action, then hands out a counted result if told to.
 */
#include "samplehost/RecordingListener.h"

#include "contracts/kvx/KVXAppMessage.h"

namespace samplehost {

class RecordingListener::Result final : public MessageResult {
public:
    explicit Result(int& deleted) : deleted_(deleted) {}
    ~Result() override { ++deleted_; }

private:
    // Refers to the listener's counter, so the listener must outlive the results it handed out.
    int& deleted_;
};

MessageResult* RecordingListener::handleMessage(KVXApplicationFramework::KVXAppMessage* message)
{
    types_.push_back(message->messageType());
    if (action_) {
        action_(*message);
    }
    if (!returnsResult_) {
        return nullptr;
    }
    ++resultsHandedOut_;
    return new Result(resultsDeleted_);
}

} // namespace samplehost
