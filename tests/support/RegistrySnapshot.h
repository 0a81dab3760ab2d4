// Everything below a registry key as sorted lines of text, so that tests compare what a key
// holds with what they expect, entry for entry:
//   key <path>                   for the key and each key under it
//   value <path> <name> <text>   for each string value, "@" naming the default value
// Paths start with the path the snapshot was taken of. Values of other types are shown as
// "value <path> <name> (type N)".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tessel::test {

// Empty when root\path does not exist.
std::vector<std::wstring> registrySnapshot(HKEY root, const std::wstring& path);

// The snapshots of several keys, joined and sorted.
std::vector<std::wstring> registrySnapshot(HKEY root, const std::vector<std::wstring>& paths);

bool registryKeyExists(HKEY root, const std::wstring& path);

} // namespace tessel::test
