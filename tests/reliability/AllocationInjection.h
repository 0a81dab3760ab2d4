// One allocation failing on purpose: the n-th of task memory or of the heap, through the
// allocation spies, for the scope's length.
#pragma once

#include "HeapSpy.h"
#include "MallocSpy.h"

#include <ostream>

namespace tessel::test {

enum class Memory { Task, Heap };

inline const char* nameOf(Memory memory)
{
    return memory == Memory::Task ? "task" : "heap";
}

// How GoogleTest names a case of each kind.
inline void PrintTo(Memory memory, std::ostream* out)
{
    *out << nameOf(memory);
}

// The n-th allocation of one kind failing, for the injection's lifetime.
class Injection {
public:
    Injection(Memory memory, long n) : memory_(memory)
    {
        if (memory_ == Memory::Task) {
            MallocSpy::instance().failAfter(n);
        } else {
            HeapSpy::instance().failAfter(n);
        }
    }
    ~Injection()
    {
        MallocSpy::instance().failAfter(0);
        HeapSpy::instance().failAfter(0);
    }
    Injection(const Injection&) = delete;
    Injection& operator=(const Injection&) = delete;

    bool happened() const
    {
        return (memory_ == Memory::Task ? MallocSpy::instance().refused() : HeapSpy::instance().refused()) > 0;
    }

private:
    Memory memory_;
};

} // namespace tessel::test
