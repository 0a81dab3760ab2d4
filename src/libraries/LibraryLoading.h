// Loading of the libraries that the module needs beside the host's own: the document toolkit,
// which the module binds lazily by file name, and the host's notifications library, which it
// only keeps loaded. The host keeps both in folders that need not be on the search path, so they
// are loaded here, from the process, the program's or the system folder, or the host's folder,
// before anything binds to them. The libraries loaded are held until they are unloaded here.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessel::libraryLoading {

// Loads the enabled toolkit libraries that are not loaded yet: each as loaded in the process
// already or found in the program's or the system folder, else from the folder of the host's
// "OxCommon.dll", having COM load that library when it is not loaded yet; without it, the
// libraries not found by name stay unloaded. Its COM calls run in the multithreaded apartment
// when the thread holds no apartment of its own. False when the search met a failure that may
// pass (no apartment, an apartment going away, a timeout: see mayPass), so that the libraries it
// left unloaded are to be looked for again; true when what it found is its answer. Throws
// LibraryLoadError for a library that neither its name nor the common library's folder offers.
bool loadKvxLibraries();
// Whether every enabled toolkit library is loaded.
bool kvxLibrariesLoaded();
// The toolkit table's entry for a library file name as the lazy binding asks for it (letter
// case ignored); none for a name that is not an enabled toolkit library. Allocates nothing.
std::optional<std::size_t> kvxLibraryIndex(const char* fileName) noexcept;
// The library that the toolkit table's entry holds; null while it holds none.
HMODULE kvxLibrary(std::size_t index);
// Loads the notifications library beside the viewer's folder, this module or the host's
// "PlanwrightDll.dll"; when none of them offers a folder, loads nothing. False when COM's load of
// the host library met a failure that may pass (see mayPass) and no folder was found, so that the
// library is to be looked for again; true when what it found is its answer. Throws
// LibraryLoadError when a folder is found and the library loads from none of the places.
bool loadNotificationsLibraries();
// Free what the loads above loaded; a second call frees nothing.
void unloadNotificationsLibraries();
void unloadKvxLibraries();

// Load entry `index` of the toolkit or notifications table: `name` plus ".dll" as loaded in
// the process or found in the program's or the system folder, else from the folder of the
// file `referencePath` (the library's own dependencies then searched there too). Throw
// LibraryLoadError when neither loads.
void loadKvxEntry(std::size_t index, const wchar_t* name, const wchar_t* referencePath);
void loadNotificationsEntry(std::size_t index, const wchar_t* name, const wchar_t* referencePath);

// The name, without extension, of the toolkit library of a table entry; none beyond the table.
std::optional<std::wstring> kvxLibraryName(std::size_t index);
// For a module file name inside the viewer's folder, the notifications library in the
// folder that holds the viewer's, as the lowercased module path names it.
std::optional<std::wstring> viewerFolderReferencePath(std::wstring_view moduleFileName);

} // namespace tessel::libraryLoading
