// The work done when the DLL is loaded into a process and when it is unloaded from it.
#pragma once

#include <windows.h>

namespace tessel {

// Runs in DllMain, under the loader lock: records the module's handle and nothing more. The rest
// of the attach sequence creates COM objects, whose apartment threads wait for that lock, and
// loads libraries; it runs at the module's first use (see FirstUse.h).
void attachModule(HMODULE module) noexcept;

// The attach sequence proper: loads the toolkit libraries, the notifications library and the
// locale resources, and follows the host's language. An exception ends the sequence where it is
// thrown and goes no further: the module goes on with what the finished steps set up.
void completeAttach() noexcept;

// Gives back the COM objects that the module keeps between calls (the way to the host's viewer
// utility, if this thread found it, and the type library); run when DllCanUnloadNow answers S_OK,
// on the thread that asks. Never run under the loader lock.
void releaseHostRoutes() noexcept;

// At unload by FreeLibrary, under the loader lock: frees the deletion records still held, the
// module's toolkit texts, the class objects, the notifications library, the toolkit libraries
// (the lazy binding's references included) and the locale resource libraries, the replaced ones
// included. It calls no COM object of another library: what COM objects the module kept were
// given back when DllCanUnloadNow answered S_OK (a way to the viewer utility kept by another
// thread stays: its apartment is not this one). Not called at process exit, when the module
// does nothing.
void detachModule() noexcept;

} // namespace tessel
