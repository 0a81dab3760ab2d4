// Library tables: which entries a mask enables, and what unloading frees.
#include "libraries/LibraryTable.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace tessel {
namespace {

// Bit n of the mask stands for entry n, lowest bit first: 0x31 is 110001 in binary, so entries 0,
// 4 and 5 are enabled. 0x40 sets only bit 6, past the last of the six entries, and enables none.
struct MaskRow {
    unsigned mask;
    std::array<bool, 6> enabled;
};

// clang-format off
const MaskRow kMaskRows[] = {
    {0x31, {true, false, false, false, true, true}},
    {0x00, {false, false, false, false, false, false}},
    {0x3F, {true, true, true, true, true, true}},
    {0x40, {false, false, false, false, false, false}},
    {0x0A, {false, true, false, true, false, false}},
};
// clang-format on

TEST(LibraryTable, EnablesTheEntriesWhoseBitsTheMaskSets)
{
    for (const MaskRow& row : kMaskRows) {
        const LibraryTable<6> table(row.mask);
        for (std::size_t index = 0; index < table.size(); ++index) {
            EXPECT_EQ(row.enabled[index], table.at(index).enabled) << "mask " << row.mask << ", entry " << index;
            // The mask only marks entries; constructing the table loads no library.
            EXPECT_EQ(nullptr, table.at(index).module.get()) << "mask " << row.mask << ", entry " << index;
        }
    }
}

TEST(LibraryTable, UnloadFreesTheEnabledEntriesOnly)
{
    LibraryTable<2> table(0x1);
    table.at(0).module.reset(LoadLibraryW(L"oleaut32.dll"));
    // Entry 1 is filled although its bit is clear, so the test shows that unloading goes by the
    // flag and not by whether a module is held.
    table.at(1).module.reset(LoadLibraryW(L"oleaut32.dll"));
    ASSERT_NE(nullptr, table.at(0).module.get());
    ASSERT_NE(nullptr, table.at(1).module.get());
    table.unload();
    EXPECT_EQ(nullptr, table.at(0).module.get());
    EXPECT_NE(nullptr, table.at(1).module.get());
    // Entry 0 is already empty now, and a repeated unload must still pass over entry 1.
    table.unload();
    EXPECT_NE(nullptr, table.at(1).module.get());
}

TEST(LibraryTable, RefusesAPositionBeyondTheTable)
{
    LibraryTable<6> table(0x31);
    EXPECT_THROW(table.at(6), std::out_of_range);
}

} // namespace
} // namespace tessel
