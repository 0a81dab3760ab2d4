// Contract checks of COM methods, one line each, and the boundary that keeps
// exceptions inside the module.
#pragma once

#include <windows.h>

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

// Runs the body of a COM method: an allocation failure becomes E_OUTOFMEMORY
// and any other exception E_FAIL, so that nothing escapes to the caller.
template <class Body>
HRESULT comBoundary(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace tessel
