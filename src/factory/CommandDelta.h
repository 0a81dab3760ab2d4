// Base of the undo records that command deltas carry.
#pragma once

namespace tessel {

class CommandDelta {
public:
    virtual ~CommandDelta() = default;
};

} // namespace tessel
