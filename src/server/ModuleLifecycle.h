// The work done when the DLL is loaded into a process and when it is unloaded from it.
#pragma once

#include <windows.h>

namespace tessel {

// Records the module's handle, then loads the toolkit libraries, the notifications library and
// the locale resources, and follows the host's language. An exception ends the sequence where
// it is thrown and goes no further: the module stays loaded with what the finished steps set up.
void attachModule(HMODULE module) noexcept;

// Frees the notifications library, the toolkit libraries and the locale resource library.
void detachModule() noexcept;

} // namespace tessel
