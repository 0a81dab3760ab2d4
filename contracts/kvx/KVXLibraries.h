// The files of the toolkit's libraries that the functions of this contract come from: KVXCore,
// KVXToolkit and KVXApplicationFramework.
#pragma once

namespace KVXCore {

inline constexpr const wchar_t* kToolkitLibraryFiles[] = {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll",
                                                          L"kvxapp_wt.1.6.0.dll"};

} // namespace KVXCore
