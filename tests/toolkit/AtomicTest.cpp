// The toolkit's atomic counters give the new value and lose no step between threads.
#include "contracts/kvx/KVXAtomic.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(AtomicCounter, GivesTheNewValue)
{
    int volatile counter = 0;
    EXPECT_EQ(1, KVXCore::AtomicIncrement(&counter));
    EXPECT_EQ(2, KVXCore::AtomicIncrement(&counter));
    EXPECT_EQ(1, KVXCore::AtomicDecrement(&counter));
    EXPECT_EQ(0, KVXCore::AtomicDecrement(&counter));
    EXPECT_EQ(-1, KVXCore::AtomicDecrement(&counter));
}

TEST(AtomicCounter, ThreadsLoseNoStep)
{
    constexpr int threadCount = 4;
    constexpr int steps = 20000;
    int volatile counter = 0;
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&counter, index] {
            for (int step = 0; step < steps; ++step) {
                KVXCore::AtomicIncrement(&counter);
                if (index % 2 == 1) {
                    KVXCore::AtomicDecrement(&counter);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(threadCount / 2 * steps, counter);
}

} // namespace
