// Small values the module's tests share: texts of BSTRs, instance handles, the
// message types that listeners see, and the user the sample viewer reports.
#pragma once

#include "samplehost/RecordingListener.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <string>

namespace tessel::test {

inline constexpr unsigned long long kCreatedType = 0x3d391bd13201e33aull;
inline constexpr unsigned long long kModifiedType = 0xb906e3c959f158e1ull;
inline constexpr unsigned long long kDeletedType = 0xa9bf60b615236fd9ull;
inline constexpr unsigned long long kPickedType = 0x415cf9d7fa52c8beull;

inline constexpr wchar_t kReviewer[] = L"Ada Reviewer";

// The text of a BSTR, embedded NULs included; null as empty.
inline std::wstring text(BSTR bstr)
{
    return std::wstring(bstr ? bstr : L"", SysStringLen(bstr));
}

// An instance handle VARIANT, or one of another type for the refusals.
inline VARIANT handle(void* pointer, VARTYPE type = VT_BYREF)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.byref = pointer;
    return v;
}

// How many messages of a type the listener was handed.
inline std::size_t announced(const samplehost::RecordingListener& listener, unsigned long long type)
{
    return static_cast<std::size_t>(std::count(listener.types().begin(), listener.types().end(), type));
}

} // namespace tessel::test
