// Watches the blocks that code of this test program takes from the toolkit's
// memory operators and gives back: the module's code is linked in, so its
// temporary containers are among them. What the toolkit libraries allocate and
// free inside themselves is not seen; a block they made and this program frees
// is seen only as freed.
#pragma once

#include <cstddef>

namespace objfwtest {

class ToolkitBlockWatch {
public:
    ToolkitBlockWatch();

    // Blocks taken through this program since the watch began.
    std::size_t taken() const;
    // Of those, the ones not given back.
    std::size_t stillTaken() const;
    // Whether block was given back through this program since the watch began.
    bool freed(const void* block) const;

private:
    std::size_t firstFreed_;
    std::size_t firstTaking_;
};

} // namespace objfwtest
