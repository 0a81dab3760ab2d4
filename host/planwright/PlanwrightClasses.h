// The class that PlanwrightDll.dll serves: its ProgID and class id.
#pragma once

#include <windows.h>
#include <guiddef.h>

namespace planwright {

inline constexpr wchar_t fileName[] = L"PlanwrightDll.dll";

inline constexpr wchar_t aboutBoxProgId[] = L"Sketchbinder.OxAboutBox.1";
inline constexpr GUID aboutBoxClsid = {0x6d2e81b4, 0x3f5a, 0x4c07, {0x9b, 0x1e, 0x58, 0xa4, 0xd3, 0x0c, 0x7f, 0x29}};

} // namespace planwright
