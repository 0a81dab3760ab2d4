// The numbers of instance ids: generated ids are a prefix followed by a decimal number, and new
// numbers count down from the top of the 32-bit range, below every number already indexed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessel {

// The number that an instance id carries: its leading decimal number as the C library reads it
// (white space and a sign allowed, saturating at the 32-bit limits), or, when that is 0, the
// number read the same way from the text after the prefix's length. 0 when neither gives one.
std::int32_t instanceNumberOf(const wchar_t* instanceId);

// The generated instance id of a number: the prefix and its decimal digits. Throws std::bad_alloc.
std::wstring instanceIdText(std::int32_t number);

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
