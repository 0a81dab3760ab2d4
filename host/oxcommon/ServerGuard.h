// The boundary of the host stand-in's exported functions: nothing thrown gets out.
#pragma once

#include <windows.h>

#include <new>

namespace oxcommon {

template <class Body>
HRESULT guarded(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace oxcommon
