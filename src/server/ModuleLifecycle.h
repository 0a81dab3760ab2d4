// The work done when the DLL is loaded into a process and when it is unloaded from it.
#pragma once

#include <windows.h>

namespace tessel {

// Runs in DllMain, under the loader lock: records the module's handle and nothing more. The rest
// of the attach sequence creates COM objects, whose apartment threads wait for that lock, and
// loads libraries; it runs at the module's first use (see FirstUse.h).
void attachModule(HMODULE module) noexcept;

// The steps of the attach sequence in their order, and Finished after the last.
enum class AttachStep { Toolkit, Notifications, LocaleResources, HostLocale, Finished };

// The attach sequence proper, from step `from` on: loads the toolkit libraries, the notifications
// library and the locale resources, and follows the host's language. Answers where it stopped:
// Finished once every step has run, or once one failed for good (a library that cannot be loaded,
// no locale resources: the steps after it are skipped, and the module goes on with what the
// finished steps set up); else the step that met a failure that may pass (out of memory, no
// apartment: see mayPass), which is to run again, with the steps after it, from a later call.
// A string asked for on another thread while it runs waits until it has ended.
AttachStep completeAttach(AttachStep from) noexcept;

// Gives back the COM objects that the module keeps between calls: the way to the host's viewer
// utility (a class id and registry handles, which belong to no apartment) and the type library.
// Run when DllCanUnloadNow answers S_OK, on whatever thread asks, and again at detach.
void releaseKeptComObjects() noexcept;

// At unload by FreeLibrary: gives back the COM objects that DllCanUnloadNow did not (for a host
// that frees the module without asking it), frees the deletion records still held, the module's
// toolkit texts, the class objects, the notifications library, the toolkit libraries (the lazy
// binding's references included) and the locale resource libraries, the replaced ones included.
// Not called at process exit, when the module does nothing.
void detachModule() noexcept;

} // namespace tessel
