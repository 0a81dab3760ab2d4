// Fixed texts of the module's registration: its classes' ProgIDs and names, the keys and values
// written for each class under HKEY_CLASSES_ROOT, and the resource that holds the AppID script.
#pragma once

#include <windows.h>

namespace tessel::registry {

inline constexpr wchar_t kMetaDataFactoryProgId[] = L"Tessel.MetaDataFactory.1";
inline constexpr wchar_t kMetaDataFactoryIndependentProgId[] = L"Tessel.MetaDataFactory";
inline constexpr wchar_t kMetaDataFactoryName[] = L"CMetaDataFactory Object";
inline constexpr wchar_t kIdMapProgId[] = L"Tessel.IdMap.1";
inline constexpr wchar_t kIdMapIndependentProgId[] = L"Tessel.IdMap";
inline constexpr wchar_t kIdMapName[] = L"CIdMap Object";

inline constexpr wchar_t kSeparator[] = L"\\";
inline constexpr wchar_t kClsidKey[] = L"CLSID";
inline constexpr wchar_t kCurrentVersionKey[] = L"CurVer";
inline constexpr wchar_t kAppIdValue[] = L"AppID";
inline constexpr wchar_t kProgIdKey[] = L"ProgID";
inline constexpr wchar_t kIndependentProgIdKey[] = L"VersionIndependentProgID";
inline constexpr wchar_t kProgrammableKey[] = L"Programmable";
inline constexpr wchar_t kInprocServerKey[] = L"InprocServer32";
inline constexpr wchar_t kThreadingModelValue[] = L"ThreadingModel";
inline constexpr wchar_t kApartmentModel[] = L"apartment";
inline constexpr wchar_t kTypeLibKey[] = L"TypeLib";

// The AppID script, run by the module's registrar; its one placeholder stands for the AppID.
inline constexpr wchar_t kScriptResourceType[] = L"REGISTRY";
inline constexpr WORD kAppIdScriptId = 2081;
inline constexpr wchar_t kAppIdPlaceholder[] = L"APPID";

} // namespace tessel::registry
