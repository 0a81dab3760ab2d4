// Whole files as bytes: read at once, and written so that a failed write
// leaves the previous file as it was.
#pragma once

#include <string>
#include <string_view>

namespace demo {

// Throws ComFailure ("reading <path>") with the system's code when the file cannot be read.
std::string readFileBytes(const std::wstring& path);

// Writes the bytes to a temporary file beside path ("~tessel-<16 hex digits>.saving",
// fixed for the target), flushes it and only then moves it over path in one
// step; on any failure the temporary file is removed and path keeps its old
// content. Throws ComFailure ("writing <path> (<which step>)") with the system's code.
void replaceFile(const std::wstring& path, std::string_view bytes);

} // namespace demo
