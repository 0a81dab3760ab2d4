// Writing and removing registry keys and string values below a root key, every failure given as
// an HRESULT.
#pragma once

#include <windows.h>

#include <string>

namespace tessel {

// Creates root\path and any keys above it that are missing.
HRESULT createRegistryKey(HKEY root, const std::wstring& path);

// Sets the string value `name` (null: the key's default value) of root\path, creating the key.
HRESULT setRegistryString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text);

// Deletes root\path with everything under it; a key that is not there is no failure. An empty
// path is refused (E_INVALIDARG).
HRESULT deleteRegistryTree(HKEY root, const std::wstring& path);

// Deletes the value `name` (null: the default value) of root\path; a missing key or value is no failure.
HRESULT deleteRegistryValue(HKEY root, const std::wstring& path, const wchar_t* name);

// Whether root\path exists in the registry view of the other architecture: the 32-bit view for
// a 64-bit module, the 64-bit view for a 32-bit one. On 32-bit Windows there is one view only,
// and this asks the module's own.
bool registryKeyExistsInOtherView(HKEY root, const std::wstring& path);

} // namespace tessel
