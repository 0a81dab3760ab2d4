// The entry point of the tree's DLLs that carry code (Tessel.dll, and the stand-ins for the
// toolkit's and the host's libraries), named by the link (cmake/Architecture.cmake,
// tessel_process_exit_entry_point). At process exit (a detach whose reserved argument is not
// null) it returns at once, running nothing of the DLL, not even the C run time's exit handlers
// (static destructors, atexit, the free of the run time's own table of them): the system has
// ended the other threads, perhaps inside the DLL's, the run time's or the heap's locks, and may
// have detached the libraries the DLL would call; it frees the process's memory and handles
// itself. Everything else, an unload by FreeLibrary included, goes through the run time's entry
// point as usual, which builds the statics at attach and calls DllMain.
#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI TesselEntryPoint(HANDLE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_DETACH && reserved) {
        return TRUE;
    }
    return DllMainCRTStartup(instance, reason, reserved);
}
