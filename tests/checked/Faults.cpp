// The checker's own test: each test commits one fault on purpose, and the checked run of it
// must fail, naming the fault (see CMakeLists.txt). Values come through volatile variables, so
// that the compiler cannot see the fault and leave it out or warn about it.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

volatile std::size_t blockSize = 24;
volatile std::size_t pastTheEnd = 8;
volatile int largest = INT_MAX;
volatile int one = 1;
volatile int fourth = 4;
volatile std::size_t overlong = 32;
const char source[64] = {};

// Blocks that a test leaves allocated, so that the check at the end of the test sees them live.
std::vector<char*> liveBlocks;

[[gnu::noinline]] int overflowingSum(int left, int right)
{
    return left + right; // fault: signed overflow
}

[[gnu::noinline]] int readPastEnd(int index)
{
    int values[4] = {1, 2, 3, 4};
    return values[index]; // fault: index out of bounds
}

[[gnu::noipa]] void fill(char* start, std::size_t count)
{
    for (std::size_t index = 0; index < count; ++index) {
        start[index] = 'x';
    }
}

[[gnu::noipa]] int smashTheStack()
{
    char buffer[8];
    fill(buffer, overlong);
    return buffer[0];
}

[[gnu::noipa]] int copyPastTheEnd()
{
    char buffer[8];
    std::memcpy(buffer, source, overlong);
    return buffer[0];
}

TEST(CheckerFaults, Clean)
{
    std::vector<int> values(4, 1);
    char* block = new char[blockSize];
    block[blockSize - 1] = 'x';
    delete[] block;
    EXPECT_EQ(values[3], 1);
}

TEST(CheckerFaults, HeapOverrun)
{
    char* block = new char[blockSize];
    for (std::size_t index = 0; index < blockSize + pastTheEnd; ++index) {
        block[index] = 'x';
    }
    liveBlocks.push_back(block);
}

TEST(CheckerFaults, DoubleFree)
{
    char* volatile block = new char[blockSize];
    delete[] block;
    delete[] block;
}

TEST(CheckerFaults, UseAfterFree)
{
    char* volatile block = new char[blockSize];
    delete[] block;
    for (std::size_t index = 0; index < blockSize; ++index) {
        block[index] = 'x';
    }
}

TEST(CheckerFaults, SignedOverflowTrap)
{
    EXPECT_NE(overflowingSum(largest, one), 0);
}

TEST(CheckerFaults, IndexOutOfBoundsTrap)
{
    EXPECT_NE(readPastEnd(fourth), 0);
}

TEST(CheckerFaults, StackSmash)
{
    EXPECT_NE(smashTheStack(), 0);
}

TEST(CheckerFaults, FortifiedCopy)
{
    EXPECT_NE(copyPastTheEnd(), 0);
}

TEST(CheckerFaults, ContainerAssertion)
{
    std::vector<int> values(4, 1);
    EXPECT_NE(values[static_cast<std::size_t>(fourth)], 0);
}

} // namespace
