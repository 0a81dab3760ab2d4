// The COM classes that OxCommon.dll serves: class ids and ProgIDs.
#pragma once

#include <windows.h>
#include <guiddef.h>

namespace oxcommon {

// findHooks passes this bare name to GetModuleHandleW, which only matches a module already loaded
// in the process, so the lookup gives null until something else has loaded the library.
inline constexpr wchar_t fileName[] = L"OxCommon.dll";

inline constexpr wchar_t viewerUtilityProgId[] = L"OxCommon.OxViewerUtility.1";
inline constexpr GUID viewerUtilityClsid = {
    0x2fb3f2d7, 0x8dc9, 0x48d7, {0x9c, 0x29, 0xd8, 0xc2, 0xdc, 0xf1, 0xee, 0x12}};

// Unlike the other two ProgIDs, this one carries no ".1" version suffix; ProgID lookup needs the
// exact text.
inline constexpr wchar_t serviceHandlerFinderProgId[] = L"OxCommon.OxServiceHandlerFinder";
inline constexpr GUID serviceHandlerFinderClsid = {
    0x47e8a6d1, 0xb90c, 0x4f65, {0x8d, 0x3e, 0x2a, 0x05, 0xc7, 0xf1, 0xb4, 0x9e}};

inline constexpr wchar_t toggleProgId[] = L"OxCommon.OxToggle.1";
inline constexpr GUID toggleClsid = {0x9283afe8, 0xe33c, 0x4499, {0xa3, 0xfd, 0x7c, 0xba, 0xb1, 0xee, 0x86, 0x78}};

} // namespace oxcommon
