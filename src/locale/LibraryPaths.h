// Folders of loaded modules, taken from the file names that the system reports for them.
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// The folder of a loaded module, ending in a backslash; empty when its file name has no
// backslash, the system reports none or reports it cut short (longer than MAX_PATH).
std::wstring moduleFolder(HMODULE module);

// The name of the folder that holds a loaded module (for a locale resource library, its
// locale); for a null module, which would name the program, the user's locale name.
std::wstring moduleFolderName(HMODULE module);

} // namespace tessel
