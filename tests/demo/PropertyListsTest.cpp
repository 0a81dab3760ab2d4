// The pool of the stored documents' property lists: a list given back stays
// out of the heap and is the next one of its size, whatever else was taken and
// given between; lists in use never share a byte and keep what was written into them.
#include "document/PropertyLists.h"
#include "document/StoredDocument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace demotest {
namespace {

TEST(PropertyLists, AListGivenBackIsTheNextOfItsSize)
{
    const std::size_t sizes[] = {160, 2080, 2240, 64 * 1024};
    for (const std::size_t bytes : sizes) {
        void* first = demo::propertyLists::take(bytes);
        // Blocks of other sizes taken and given in between do not take its place.
        void* other = demo::propertyLists::take(bytes + 16);
        demo::propertyLists::give(first, bytes);
        demo::propertyLists::give(other, bytes + 16);
        // The heap does not get it back: a block of the same size from the heap is another one.
        void* fromHeap = ::operator new(bytes);
        EXPECT_NE(fromHeap, first) << bytes << " bytes";
        void* again = demo::propertyLists::take(bytes);
        EXPECT_EQ(again, first) << bytes << " bytes";
        demo::propertyLists::give(again, bytes);
        ::operator delete(fromHeap);
    }
}

TEST(PropertyLists, AStoredInstanceCopiesAndMovesItsList)
{
    demo::StoredInstance instance;
    instance.instanceId = L"i";
    for (int at = 0; at < 40; ++at) {
        instance.properties.push_back(demo::StoredProperty{L"p" + std::to_wstring(at), L"v", L"", L"string", L""});
    }
    const demo::StoredInstance copy = instance;
    const demo::StoredInstance moved = std::move(instance);
    ASSERT_EQ(copy.properties.size(), 40u);
    ASSERT_EQ(moved.properties.size(), 40u);
    for (std::size_t at = 0; at < 40; ++at) {
        EXPECT_EQ(copy.properties[at].name, L"p" + std::to_wstring(at));
        EXPECT_EQ(moved.properties[at].name, copy.properties[at].name);
    }
}

// The model: each block in use, its size and the byte written all through it.
struct Held {
    std::size_t bytes;
    unsigned char fill;
};

TEST(PropertyLists, BlocksInUseKeepTheirBytesAndNeverOverlap)
{
    constexpr std::uint32_t kSeed = 20270103;
    constexpr int kSteps = 20000;
    std::mt19937 random(kSeed);
    // Sizes around the lists a document holds, a few beyond what the pool keeps.
    const std::size_t sizes[] = {120, 160, 1560, 2080, 2240, 4160, 70000};
    std::map<unsigned char*, Held> held;
    for (int step = 0; step < kSteps; ++step) {
        const bool give = !held.empty() && random() % 2 == 0;
        if (give) {
            auto chosen = held.begin();
            std::advance(chosen, static_cast<std::ptrdiff_t>(random() % held.size()));
            const auto [block, model] = *chosen;
            for (std::size_t at = 0; at < model.bytes; ++at) {
                ASSERT_EQ(block[at], model.fill) << "seed " << kSeed << ", step " << step << ": byte " << at
                                                 << " of a block of " << model.bytes << " changed while in use";
            }
            demo::propertyLists::give(block, model.bytes);
            held.erase(chosen);
            continue;
        }
        const std::size_t bytes = sizes[random() % std::size(sizes)];
        auto* block = static_cast<unsigned char*>(demo::propertyLists::take(bytes));
        const auto fill = static_cast<unsigned char>(step);
        std::memset(block, fill, bytes);
        const auto next = held.lower_bound(block);
        ASSERT_TRUE(next == held.end() || block + bytes <= next->first)
            << "seed " << kSeed << ", step " << step << ": a block overlaps the next block in use";
        if (next != held.begin()) {
            const auto previous = std::prev(next);
            ASSERT_LE(previous->first + previous->second.bytes, block)
                << "seed " << kSeed << ", step " << step << ": a block overlaps the previous block in use";
        }
        held.emplace(block, Held{bytes, fill});
    }
    for (const auto& [block, model] : held) {
        demo::propertyLists::give(block, model.bytes);
    }
}

} // namespace
} // namespace demotest
