#include "idmap/InstanceNumbers.h"

#include "idmap/IdMapConstants.h"

#include <limits>

namespace tessel {

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

} // namespace

void InstanceNumberSequence::restart()
{
    next_ = idmap::kFirstInstanceNumber;
    exhausted_ = false;
}

void InstanceNumberSequence::stayBelow(std::int32_t number)
{
    if (exhausted_ || number > next_) {
        return;
    }
    // One below the lowest value would overflow, so the sequence ends instead. Otherwise, with
    // next_ at 100, a number of 40 makes it 39.
    if (number == kLowest) {
        exhausted_ = true;
    } else {
        next_ = number - 1;
    }
}

std::optional<std::int32_t> InstanceNumberSequence::peek() const
{
    if (exhausted_) {
        return std::nullopt;
    }
    return next_;
}

void InstanceNumberSequence::advance()
{
    stayBelow(next_);
}

} // namespace tessel
