// The program is linked with --wrap on _KVXToolkitMemory::operator new and
// operator delete (see CMakeLists.txt): every call of them from the program's
// own code lands in the __wrap_ functions below, which count and pass on to
// the toolkit's through __real_. The names are the operators' mangled names;
// operator new's size_t argument mangles as unsigned int on x86 and as
// unsigned long long on x64.
#include "ToolkitBlocks.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#ifdef _WIN64
#define TOOLKIT_NEW(prefix) prefix##_ZN7KVXCore17_KVXToolkitMemorynwEy
#else
#define TOOLKIT_NEW(prefix) prefix##_ZN7KVXCore17_KVXToolkitMemorynwEj
#endif

extern "C" {
void* TOOLKIT_NEW(__real_)(std::size_t size);
void __real__ZN7KVXCore17_KVXToolkitMemorydlEPv(void* block);
void* TOOLKIT_NEW(__wrap_)(std::size_t size);
void __wrap__ZN7KVXCore17_KVXToolkitMemorydlEPv(void* block);
}

namespace objfwtest {

namespace {

struct Blocks {
    // Each block still taken, with the number of blocks taken before it.
    std::unordered_map<const void*, std::size_t> taken;
    std::size_t takings = 0;
    std::vector<const void*> freed;
};

// Made on first use, whatever the order in which the program builds its static objects.
Blocks& blocks()
{
    static Blocks state;
    return state;
}

} // namespace

ToolkitBlockWatch::ToolkitBlockWatch() : firstFreed_(blocks().freed.size()), firstTaking_(blocks().takings)
{
}

std::size_t ToolkitBlockWatch::taken() const
{
    return blocks().takings - firstTaking_;
}

std::size_t ToolkitBlockWatch::stillTaken() const
{
    const auto& taken = blocks().taken;
    return static_cast<std::size_t>(
        std::count_if(taken.begin(), taken.end(), [this](const auto& block) { return block.second >= firstTaking_; }));
}

bool ToolkitBlockWatch::freed(const void* block) const
{
    const auto& freed = blocks().freed;
    return std::find(freed.begin() + static_cast<std::ptrdiff_t>(firstFreed_), freed.end(), block) != freed.end();
}

} // namespace objfwtest

void* TOOLKIT_NEW(__wrap_)(std::size_t size)
{
    void* const block = TOOLKIT_NEW(__real_)(size);
    objfwtest::Blocks& state = objfwtest::blocks();
    state.taken[block] = state.takings++;
    return block;
}

void __wrap__ZN7KVXCore17_KVXToolkitMemorydlEPv(void* block)
{
    if (block) {
        objfwtest::Blocks& state = objfwtest::blocks();
        state.taken.erase(block);
        state.freed.push_back(block);
    }
    __real__ZN7KVXCore17_KVXToolkitMemorydlEPv(block);
}
