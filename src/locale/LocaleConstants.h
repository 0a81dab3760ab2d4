// Fixed texts and numbers of the locale resources: where the libraries lie, where the configured
// locale is read, how the host is asked for its library, and the message shown when none loads.
#pragma once

#include <windows.h>
#include <guiddef.h>

#include <cstddef>

namespace tessel::locale {

// The viewer's locale resource library, one copy per locale folder beside the module.
inline constexpr wchar_t kResourceLibraryName[] = L"QuiltworkViewerRes.dll";
inline constexpr wchar_t kDefaultLocale[] = L"en-US";
inline constexpr wchar_t kPathSeparator[] = L"\\";

// The configured locale: the value "Locale" of SOFTWARE\Corvanta\Planwright\Settings, read
// into a buffer of this many characters, terminator included.
inline constexpr wchar_t kSettingsKeyRoot[] = L"SOFTWARE\\Corvanta\\";
inline constexpr wchar_t kProductName[] = L"Planwright";
inline constexpr wchar_t kSettingsKeyLeaf[] = L"\\Settings";
inline constexpr wchar_t kLocaleValueName[] = L"Locale";
inline constexpr std::size_t kLocaleSettingLength = 16;

// The user's locale as a name: abbreviated language name and abbreviated country name, each
// queried into this many characters, joined by the format into as many. The format is the
// run time's own: its "%s" takes wide text.
inline constexpr std::size_t kLocaleNameLength = 25;
inline constexpr wchar_t kLocaleNameFormat[] = L"%s-%s";
// Locale ids are reduced to their primary language, except Chinese (PRC), whose primary
// language alone would not tell the script.
inline constexpr LCID kPrimaryLanguageMask = 0x3FF;
inline constexpr LCID kUnreducedLocale = 0x0804;

// The host's service handler finder, which hands out the service that answers the handle of
// the host's current locale resource library.
inline constexpr wchar_t kServiceHandlerFinderProgId[] = L"OxCommon.OxServiceHandlerFinder";
inline constexpr GUID kServiceHandlerFinderClsid = {
    0x47E8A6D1, 0xB90C, 0x4F65, {0x8D, 0x3E, 0x2A, 0x05, 0xC7, 0xF1, 0xB4, 0x9E}};
inline constexpr unsigned short kLocaleLibraryService = 7;

// The warning shown when not even the default library loads; the text is followed by what
// could not be loaded.
inline constexpr wchar_t kMessageTitle[] = L"Locale Resource Error";
inline constexpr wchar_t kMessageText[] = L"Unable to load the following locale resource:\n";

} // namespace tessel::locale
