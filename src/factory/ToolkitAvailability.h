// Whether the module may call into the document toolkit. The module binds the toolkit lazily: a
// call into a library that is not loaded makes the system's binding search for it and, when it
// finds none, end the process. So every COM method that reaches the toolkit asks this first and
// answers kToolkitNotLoaded instead.
#pragma once

#include <windows.h>

namespace tessel {

// HRESULT_FROM_WIN32(ERROR_DLL_NOT_FOUND), 0x80070485: "One of the library files needed to run
// this application cannot be found." A toolkit library the module needs is not loaded.
inline constexpr HRESULT kToolkitNotLoaded = static_cast<HRESULT>(0x80070485);

// S_OK when every toolkit library that the module uses is loaded in the process, else
// kToolkitNotLoaded. Once they are, the answer stays S_OK: the module holds the libraries it
// loaded until it is unloaded, and what it has bound stays bound.
HRESULT toolkitAvailable() noexcept;

} // namespace tessel
