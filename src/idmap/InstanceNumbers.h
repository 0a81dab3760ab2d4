// The numbers of generated instance ids: new numbers count down from the top of the 32-bit range,
// below every number already indexed.
#pragma once

#include <cstdint>
#include <optional>

namespace tessel {

// The next number to hand out. It never wraps: once the bottom of the range is passed the
// sequence is exhausted and gives nothing until it is restarted.
class InstanceNumberSequence {
public:
    // Starts again from the first number.
    void restart();
    // Keeps every number handed out from now on below this one.
    void stayBelow(std::int32_t number);
    // The number to hand out next, or nothing once the sequence is exhausted.
    std::optional<std::int32_t> peek() const;
    // Hands out the number that peek gives.
    void advance();

private:
    std::int32_t next_ = 0;
    bool exhausted_ = false;
};

} // namespace tessel
