// The task-memory spy that the leak and allocation failure tests and the stress harness count
// with. Each test runs in a process of its own, so the spy is registered in the test itself.
#include "MallocSpy.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>

namespace tessel::test {
namespace {

// SysFreeString asks the allocator for the block's size, which the allocator looks up among the
// blocks it spied on; a string made before the spy came is none of them.
TEST(TaskMemorySpy, StringMadeBeforeItIsFreedAfterIt)
{
    ScopedBstr before(L"made before the spy");
    ASSERT_NE(nullptr, before.get());
    MallocSpy& spy = MallocSpy::instance();
    const long live = spy.live();
    before.reset();
    EXPECT_EQ(live, spy.live()) << "a block made before the spy was counted as one of its own";
}

} // namespace
} // namespace tessel::test
