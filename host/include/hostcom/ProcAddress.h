// A library's exported function, typed: null when the library does not export the name.
#pragma once

#include <windows.h>

#include <type_traits>

namespace hostcom {

template <class Function>
Function procAddress(HMODULE library, const char* name)
{
    static_assert(std::is_pointer_v<Function> && std::is_function_v<std::remove_pointer_t<Function>>,
                  "procAddress gives a function pointer type");
    // void (*)() converts to and from every function pointer type without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

} // namespace hostcom
