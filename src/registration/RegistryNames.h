// Fixed names of the module's registration: the registry scripts it runs under
// HKEY_CLASSES_ROOT, their resources and their placeholders. What each script writes stands in
// the script itself (AppId.rgs, CMetaDataFactory.rgs, CIdMap.rgs); the installer's registry rows
// are made from the same scripts.
#pragma once

#include <windows.h>

namespace tessel::registry {

inline constexpr wchar_t kScriptResourceType[] = L"REGISTRY";
// The AppID script; its one placeholder stands for the AppID.
inline constexpr WORD kAppIdScriptId = 2081;
// The class scripts, one per registered class.
inline constexpr WORD kMetaDataFactoryScriptId = 2082;
inline constexpr WORD kIdMapScriptId = 2083;

inline constexpr wchar_t kAppIdPlaceholder[] = L"APPID";
inline constexpr wchar_t kClsidPlaceholder[] = L"CLSID";
inline constexpr wchar_t kLibidPlaceholder[] = L"LIBID";
inline constexpr wchar_t kModulePlaceholder[] = L"MODULE";

inline constexpr wchar_t kSeparator[] = L"\\";
// The class key and its server key, which unregistration looks for in the other registry view.
inline constexpr wchar_t kClsidKey[] = L"CLSID";
inline constexpr wchar_t kInprocServerKey[] = L"InprocServer32";

} // namespace tessel::registry
