// Announces that objects were picked. It derives from the application message
// directly and takes no part in the ownership protocol. It owns a copy of the
// set of picked adapters (which may hold a null pointer); the pick code and the
// three flags keep the values the constructor gives them, for the viewer's
// listeners to read.
#pragma once

#include "contracts/host/Observable.h"
#include "contracts/kvx/KVXAppMessage.h"

#include <set>

namespace tessel {

class ObjectsPickedMessage final : public KVXApplicationFramework::KVXAppMessage {
public:
    using PickedObjects = std::set<ObjectFramework::Observable*>;

    explicit ObjectsPickedMessage(const PickedObjects& pickedObjects);
    ~ObjectsPickedMessage() override;

    unsigned long long messageType() const override;

    // Virtual, in this order: the viewer's listeners read them through the table.
    virtual const PickedObjects& pickedObjects() const;
    virtual int pickCode() const;
    virtual bool pickFlag1() const;
    virtual bool pickFlag2() const;
    virtual bool pickFlag3() const;

private:
    PickedObjects pickedObjects_;
    int pickCode_;
    bool pickFlag1_;
    bool pickFlag2_;
    bool pickFlag3_;
};

} // namespace tessel
