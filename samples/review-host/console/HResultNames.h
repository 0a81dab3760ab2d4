// HRESULTs as a person reads them: the symbolic name and the code in hex.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace demo {

// The symbolic name of a code the demo may meet, or the empty text.
std::wstring_view hresultName(HRESULT result);

// "E_FAIL (0x80004005)"; a code without a known name is "HRESULT 0x8000ABCD".
std::wstring describeHresult(HRESULT result);

} // namespace demo
