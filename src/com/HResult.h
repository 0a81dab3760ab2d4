// Contract checks of COM methods, one line each, and the boundary that keeps
// exceptions inside the module.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

#define TESSEL_RETURN_HR_IF(hr, condition) \
    do {                                   \
        if (condition) {                   \
            return (hr);                   \
        }                                  \
    } while (0)

#define TESSEL_RETURN_HR_IF_NULL(hr, pointer) TESSEL_RETURN_HR_IF(hr, (pointer) == nullptr)

// Takes an HRESULT only: an int, a BOOL or a Win32 error code is refused at compile time.
#define TESSEL_RETURN_IF_FAILED(expression)                  \
    do {                                                     \
        const HRESULT hr_ = ::tessel::hresultOf(expression); \
        if (FAILED(hr_)) {                                   \
            return hr_;                                      \
        }                                                    \
    } while (0)

namespace tessel {

constexpr HRESULT hresultOf(HRESULT hr)
{
    return hr;
}
template <class Other>
HRESULT hresultOf(Other) = delete;

// For a read whose failure the caller otherwise passes over: one that ran out of
// memory ends the operation as its own allocation failure would, so that what it
// hands out lacks no field that the source has.
inline void throwIfOutOfMemory(HRESULT read)
{
    if (read == E_OUTOFMEMORY) {
        throw std::bad_alloc();
    }
}

// The C++ runtime keeps each thread's exception state in memory that it allocates when the
// thread first needs it, at its first throw at the latest; with the address space used up that
// throw ends the process instead of reaching its handler (the thrown object itself comes from
// the runtime's reserve when the heap has nothing). So a body that may throw starts only once the
// state is there, made while memory is known to be free: this much, more than the state takes, is
// asked for and given back first.
inline constexpr std::size_t kThrowHeadroomBytes = 1024;

// The unwinder sets up tables of its own at the process's first throw, through a once-call that
// needs memory of its own and ends the process without it; that first throw is made here, once,
// while memory is known to be free.
inline void unwindOnce() noexcept
{
    struct FirstThrow {};
    static const bool unwound = [] {
        try {
            throw FirstThrow{};
        } catch (const FirstThrow&) {
            return true;
        }
    }();
    static_cast<void>(unwound);
}

// Makes the calling thread's exception state, and the unwinder's, while kThrowHeadroomBytes can be
// had; false, with nothing made, when they cannot.
inline bool readyToThrow() noexcept
{
    void* const room = std::malloc(kThrowHeadroomBytes);
    if (!room) {
        return false;
    }
    std::free(room);
    static_cast<void>(std::uncaught_exceptions());
    unwindOnce();
    return true;
}

// Runs the body of a COM method: an allocation failure becomes E_OUTOFMEMORY
// and any other exception E_FAIL, so that nothing escapes to the caller. Without
// the memory to throw in, the body does not start and the answer is E_OUTOFMEMORY.
template <class Body>
HRESULT comBoundary(Body&& body) noexcept
{
    if (!readyToThrow()) {
        return E_OUTOFMEMORY;
    }
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace tessel
