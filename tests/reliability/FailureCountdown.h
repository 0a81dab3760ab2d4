// The countdown that both allocation spies share: the n-th allocation from its arming is refused,
// counting every thread's or one thread's alone. The thread and the count are one atomic value:
// a thread that arms it for itself while another disarms it cannot leave it armed, with the first
// thread's count, for every thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace tessel::test {

class FailureCountdown {
public:
    // The n-th allocation from now fails (1 for the next one); 0 lets every one succeed. With a
    // thread id only that thread's allocations count towards n.
    void arm(long n, DWORD thread)
    {
        refused_ = 0;
        state_ = pack(thread, n > 0 ? static_cast<std::uint32_t>(n) : 0);
    }

    // Counts one allocation of this thread; whether it is the one to refuse. Only the allocation
    // that takes the count from 1 to 0 is refused.
    bool refuseNext()
    {
        std::uint64_t state = state_.load();
        do {
            const DWORD thread = static_cast<DWORD>(state >> 32);
            const auto left = static_cast<std::uint32_t>(state);
            if (left == 0 || (thread != 0 && thread != GetCurrentThreadId())) {
                return false;
            }
            if (state_.compare_exchange_weak(state, pack(thread, left - 1))) {
                if (left != 1) {
                    return false;
                }
                ++refused_;
                return true;
            }
        } while (true);
    }

    // Allocations refused since the last arming.
    long refused() const { return refused_.load(); }

private:
    static std::uint64_t pack(DWORD thread, std::uint32_t left)
    {
        return (static_cast<std::uint64_t>(thread) << 32) | left;
    }

    std::atomic<std::uint64_t> state_{0};
    std::atomic<long> refused_{0};
};

} // namespace tessel::test
