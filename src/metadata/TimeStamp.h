// Time stamps of the record ("Created", "Modified"): UTC in the stored form, for example
// 2010-01-11T08:46:12.000. The caller owns the BSTR it receives.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <ctime>

namespace tessel {

// The stamp of the current moment. E_POINTER for a null stamp, E_OUTOFMEMORY when the BSTR cannot be made.
HRESULT makeTimeStamp(BSTR* stamp) noexcept;
// The stamp of a moment given in seconds since 1 January 1970 UTC; E_FAIL when the moment has no UTC calendar form.
HRESULT makeTimeStampAt(__time64_t seconds, BSTR* stamp) noexcept;

} // namespace tessel
