// The one place that decides whether the module can reach the document toolkit, and that loads
// it. The module binds the toolkit lazily; the lazy binding asks the gate for each library
// (bindingModule) instead of searching for it, so every library the module calls into is one
// that the gate loaded: from the process, the program's or the system folder, or the folder of
// the host's "OxCommon.dll", never from the current folder or PATH. Every path that reaches
// toolkit code asks reach() first and, when the toolkit cannot be reached, answers
// kToolkitNotLoaded or does its work without the toolkit.
#pragma once

#include <windows.h>

namespace tessel::toolkitGate {

// HRESULT_FROM_WIN32(ERROR_DLL_NOT_FOUND), 0x80070485: "One of the library files needed to run
// this application cannot be found." A toolkit library the module needs cannot be reached.
inline constexpr HRESULT kToolkitNotLoaded = static_cast<HRESULT>(0x80070485);

// Decides, the first time it is called, whether the toolkit can be reached, loading its
// libraries (libraryLoading::loadKvxLibraries); the decision then stands until the module is
// unloaded. A search that met a failure that may pass (no apartment, an apartment going away, a
// timeout) decides nothing: the call finds the toolkit not reached, and the next call searches
// again; only a definite "not there" is final. No lock is held while the search runs: it may have COM load the host's common
// library. A call on another thread meanwhile waits for the decision on an event, holding no
// lock and, in a single-threaded apartment, serving the calls COM brings to that apartment; a
// call from inside the search, on its own thread, does not wait and finds the toolkit not
// reached. Throws LibraryLoadError, on the thread that searched, for a library that neither its
// name nor the common library's folder offers; the toolkit is then not reached. Throws
// std::bad_alloc when the search runs out of memory, which decides nothing either.
void decide();

// S_OK when the toolkit is reached, deciding first if no one has; E_OUTOFMEMORY when that search
// ran out of memory (the next call searches again); else kToolkitNotLoaded.
HRESULT reach() noexcept;

// Whether the toolkit has been reached; decides nothing.
bool reached() noexcept;

// For the lazy binding: a new reference to the gate's library of this file name, whose handle
// the binding keeps in `slot`, which is remembered so that release() gives that reference back.
// Null when the gate holds no such library.
HMODULE bindingModule(const char* fileName, HMODULE* slot) noexcept;

// At unload by FreeLibrary: takes back the lazy binding's references, then frees the libraries
// that the gate loaded. Not called at process exit.
void release() noexcept;

} // namespace tessel::toolkitGate
