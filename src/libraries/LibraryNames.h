// Fixed texts of library loading: the toolkit and notifications libraries, the host libraries
// whose folders they are found in, and the words of the exception thrown when one cannot be loaded.
#pragma once

namespace tessel::libraries {

inline constexpr wchar_t kLibraryExtension[] = L".dll";

// The toolkit libraries, entry i of the toolkit table belonging to bit 2^i. A name is the base
// name followed by the version; the version is kept as narrow text, as the toolkit names it.
struct KvxLibraryName {
    const wchar_t* baseName;
    const char* version;
};
inline constexpr KvxLibraryName kKvxLibraryNames[] = {
    {L"kvxcore_wt.", "1.6.0"}, {L"vecttk_wt.", "7.12.601"}, {L"meshtk_wt.", "1.6.1555"},
    {L"pgml_wt.", "7.6.0"},    {L"kvxtk_wt.", "7.6.0"},     {L"kvxapp_wt.", "1.6.0"},
};
// kvxcore, kvxtk and kvxapp; the module uses nothing of the others.
inline constexpr unsigned kKvxLibraryMask = 0x31;

inline constexpr const wchar_t* kNotificationsLibraryNames[] = {L"Notifications"};
inline constexpr unsigned kNotificationsLibraryMask = 1;

// The host's common library, beside which the toolkit lies, and the class whose object makes
// COM load it; the ProgID is kept as narrow text.
inline constexpr wchar_t kCommonLibraryName[] = L"OxCommon.dll";
inline constexpr char kCommonLibraryProgId[] = "OxCommon.OxToggle.1";

// The host library beside which the notifications library lies, and the class whose object
// makes COM load it.
inline constexpr wchar_t kHostLibraryName[] = L"PlanwrightDll.dll";
inline constexpr wchar_t kHostLibraryProgId[] = L"Sketchbinder.OxAboutBox.1";

// A module installed inside the viewer's folder finds the notifications library in the folder
// that holds the viewer's; matched in the lowercased module path.
inline constexpr wchar_t kViewerFolder[] = L"quiltwork\\";

// What a failed load of a toolkit or notifications library throws (LibraryLoadError): message,
// function, source file and line. They are not this code's own names and line numbers but the
// texts the host's loader has always put in that exception, which hosts that log or match it
// rely on; they are fixed by the host contract and must not follow this source.
inline constexpr wchar_t kLoadFailureMessage[] = L"Could not load library";
inline constexpr char kKvxLoaderFunction[] = "DllUtilities::_loadKvxLibrary";
inline constexpr char kNotificationsLoaderFunction[] = "DllUtilities::_loadNotificationsLibrary";
inline constexpr wchar_t kLoaderSourceFile[] = L".\\dllutil";
inline constexpr unsigned kKvxLoaderLine = 74;
inline constexpr unsigned kNotificationsLoaderLine = 162;

} // namespace tessel::libraries
