/*
 * Reads the number out of an instance id, writes the id for a number, and hands out numbers
 * downwards, where taking a number is the same step as learning that it is in use.
 */
#include "idmap/InstanceNumbers.h"

#include "idmap/IdMapConstants.h"

#include <cwchar>
#include <limits>

namespace tessel {

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

// long is 32 bits wide on Windows, so the conversion saturates at the limits of the range.
std::int32_t leadingNumber(const wchar_t* text)
{
    return static_cast<std::int32_t>(std::wcstol(text, nullptr, 10));
}

} // namespace

std::int32_t instanceNumberOf(const wchar_t* instanceId)
{
    const std::int32_t plain = leadingNumber(instanceId);
    if (plain != 0) {
        return plain;
    }
    // Only the length is tested, not the prefix itself; a text no longer than that has nothing
    // after it to read.
    if (std::wcslen(instanceId) <= idmap::kInstanceIdPrefixLength) {
        return 0;
    }
    return leadingNumber(instanceId + idmap::kInstanceIdPrefixLength);
}

std::wstring instanceIdText(std::int32_t number)
{
    return idmap::kInstanceIdPrefix + std::to_wstring(number);
}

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
