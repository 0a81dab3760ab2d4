// Fixed texts and numbers of the factory's host links.
#pragma once

namespace tessel::factory {

// The host's viewer utility, which finds the service handler of a viewer.
inline constexpr wchar_t kViewerUtilityProgId[] = L"OxCommon.OxViewerUtility.1";
// Service of the host's service handler that answers the current user's name.
inline constexpr unsigned short kUserNameService = 29;
// Buffer of the system's user name query, terminator included.
inline constexpr unsigned long kUserNameBufferLength = 257;

} // namespace tessel::factory
