// A fixed set of libraries that the module loads beside the host: entry i belongs to the bit
// 2^i of the mask it is built from and is enabled when that bit is set. An entry owns the
// library it loaded until it is unloaded.
#pragma once

#include "com/Scoped.h"

#include <array>
#include <cstddef>

namespace tessel {

struct LibraryEntry {
    ScopedHModule module;
    bool enabled = false;
};

template <std::size_t Size>
class LibraryTable {
public:
    explicit LibraryTable(unsigned mask) noexcept
    {
        for (std::size_t index = 0; index < Size; ++index) {
            entries_[index].enabled = (bitOf(index) & mask) != 0;
        }
    }
    LibraryTable(const LibraryTable&) = delete;
    LibraryTable& operator=(const LibraryTable&) = delete;

    static constexpr std::size_t size() { return Size; }
    static constexpr unsigned bitOf(std::size_t index) { return 1u << index; }

    // The entry at a position; std::out_of_range beyond the table.
    LibraryEntry& at(std::size_t index) { return entries_.at(index); }
    const LibraryEntry& at(std::size_t index) const { return entries_.at(index); }

    // Frees, in ascending bit order, every enabled entry that holds a library.
    void unload()
    {
        for (LibraryEntry& entry : entries_) {
            if (entry.enabled) {
                entry.module.reset();
            }
        }
    }

private:
    std::array<LibraryEntry, Size> entries_;
};

} // namespace tessel
