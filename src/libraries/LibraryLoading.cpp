#include "libraries/LibraryLoading.h"

#include "libraries/LibraryLoadError.h"
#include "libraries/LibraryNames.h"
#include "libraries/LibraryTable.h"
#include "com/Apartment.h"
#include "com/ModulePath.h"
#include "com/NoDestructor.h"
#include "com/TextConversion.h"
#include "com/TesselModule.h"

#include <objbase.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdlib>
#include <iterator>

namespace tessel {

namespace {

using Microsoft::WRL::ComPtr;

using KvxTable = LibraryTable<std::size(libraries::kKvxLibraryNames)>;
using NotificationsTable = LibraryTable<std::size(libraries::kNotificationsLibraryNames)>;

// The tables are never destroyed: at exit they would free the libraries after the system has
// detached them or killed a thread inside them. The unloads below empty them when the module is
// unloaded by FreeLibrary.
KvxTable& kvxTable()
{
    static NoDestructor<KvxTable> table(libraries::kKvxLibraryMask);
    return *table;
}
NotificationsTable& notificationsTable()
{
    static NoDestructor<NotificationsTable> table(libraries::kNotificationsLibraryMask);
    return *table;
}

std::optional<std::wstring> loadedFileName(const wchar_t* libraryName)
{
    const HMODULE library = GetModuleHandleW(libraryName);
    return library ? moduleFileName(library) : std::nullopt;
}

// Drive and directory of a full file name, as the run time splits it; none when it does not
// fit or names no drive and folder, so that nothing is looked for relative to the current folder.
std::optional<std::wstring> driveAndDirectoryOf(const wchar_t* fileName)
{
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    if (_wsplitpath_s(fileName, drive, _MAX_DRIVE, directory, _MAX_DIR, nullptr, 0, nullptr, 0) != 0 ||
        drive[0] == L'\0' || directory[0] == L'\0') {
        return std::nullopt;
    }
    return std::wstring(drive) + directory;
}

bool fileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An object of a host class, made only so that COM loads the library that serves it; null when
// the class is not registered or cannot be made, and then `failure` says why.
ComPtr<IUnknown> createLoaderObject(const std::wstring& progId, HRESULT& failure)
{
    CLSID clsid;
    ComPtr<IUnknown> object;
    failure = CLSIDFromProgID(progId.c_str(), &clsid);
    if (SUCCEEDED(failure)) {
        failure = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object));
    }
    return object;
}

// A library by its file name alone: one of that name that the process has loaded already, else
// one in the program's folder or the system folder. The current folder and PATH, which the
// standard search also offers, are not searched: anyone may leave a library of that name there.
HMODULE loadByName(const std::wstring& file)
{
    HMODULE library = nullptr;
    if (GetModuleHandleExW(0, file.c_str(), &library)) {
        return library;
    }
    return LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <std::size_t Size>
void loadEntry(LibraryTable<Size>& table, std::size_t index, const wchar_t* name, const wchar_t* referencePath,
               const char* function, unsigned line)
{
    LibraryEntry& entry = table.at(index);
    const std::wstring file = std::wstring(name) + libraries::kLibraryExtension;
    entry.module.reset(loadByName(file));
    if (entry.module.get()) {
        return;
    }
    // LOAD_WITH_ALTERED_SEARCH_PATH is defined for a full path only.
    if (const std::optional<std::wstring> folder = driveAndDirectoryOf(referencePath)) {
        entry.module.reset(LoadLibraryExW((*folder + file).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
        if (entry.module.get()) {
            return;
        }
    }
    throw LibraryLoadError(libraries::kLoadFailureMessage, function, libraries::kLoaderSourceFile, line);
}

// The file whose folder the notifications library is taken from, in the order of preference;
// none when no place offers one. `settled` turns false when COM's load of the host library met a
// failure that may pass, so that a later search may find what this one did not.
std::optional<std::wstring> notificationsReferencePath(bool& settled)
{
    if (const std::optional<std::wstring> own = theModule().modulePath()) {
        std::optional<std::wstring> inViewer = libraryLoading::viewerFolderReferencePath(*own);
        if (inViewer && fileExists(*inViewer)) {
            return inViewer;
        }
        if (const std::optional<std::wstring> folder = driveAndDirectoryOf(own->c_str())) {
            const std::wstring besideModule =
                *folder + libraries::kNotificationsLibraryNames[0] + libraries::kLibraryExtension;
            if (fileExists(besideModule)) {
                return besideModule;
            }
        }
    }
    if (std::optional<std::wstring> host = loadedFileName(libraries::kHostLibraryName)) {
        return host;
    }
    const ApartmentForOwnCalls apartment;
    HRESULT failure = S_OK;
    const ComPtr<IUnknown> aboutBox = createLoaderObject(libraries::kHostLibraryProgId, failure);
    std::optional<std::wstring> host = loadedFileName(libraries::kHostLibraryName);
    settled = host || !(FAILED(failure) && mayPass(failure));
    return host;
}

// A letter of a file name in lower case; the toolkit's file names are ASCII.
unsigned foldedAscii(unsigned letter)
{
    return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter;
}

// Whether `text` begins with `part`, letter case ignored; moves `text` past it when it does. A
// character of `text` beyond ASCII matches nothing. Makes no copy: the lazy binding asks with no
// memory to spare.
template <class Char>
bool skipAsciiPrefix(const char*& text, const Char* part)
{
    const char* at = text;
    for (; *part != 0; ++part, ++at) {
        const auto letter = static_cast<unsigned char>(*at);
        if (letter == 0 || letter >= 0x80 || foldedAscii(letter) != foldedAscii(static_cast<unsigned>(*part))) {
            return false;
        }
    }
    text = at;
    return true;
}

} // namespace

bool libraryLoading::loadKvxLibraries()
{
    KvxTable& table = kvxTable();
    // Each library by its name alone first; the host's folder is looked for only for the ones
    // that the process and the program's or the system folder do not offer.
    bool missing = false;
    for (std::size_t index = 0; index < table.size(); ++index) {
        LibraryEntry& entry = table.at(index);
        if (!entry.enabled || entry.module.get()) {
            continue;
        }
        if (const std::optional<std::wstring> name = kvxLibraryName(index)) {
            entry.module.reset(loadByName(*name + libraries::kLibraryExtension));
            missing = missing || !entry.module.get();
        }
    }
    if (!missing) {
        return true;
    }
    // Declared first, so that the loader object is released before the apartment is left.
    const ApartmentForOwnCalls apartment;
    // Held until the libraries are loaded, so that COM keeps the common library meanwhile.
    ComPtr<IUnknown> toggle;
    HRESULT failure = S_OK;
    if (!GetModuleHandleW(libraries::kCommonLibraryName)) {
        toggle = createLoaderObject(fromThreadAnsi(libraries::kCommonLibraryProgId), failure);
    }
    const std::optional<std::wstring> reference = loadedFileName(libraries::kCommonLibraryName);
    if (!reference) {
        return !(FAILED(failure) && mayPass(failure));
    }
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (!table.at(index).enabled || table.at(index).module.get()) {
            continue;
        }
        if (const std::optional<std::wstring> name = kvxLibraryName(index)) {
            loadKvxEntry(index, name->c_str(), reference->c_str());
        }
    }
    return true;
}

bool libraryLoading::kvxLibrariesLoaded()
{
    const KvxTable& table = kvxTable();
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (table.at(index).enabled && !table.at(index).module.get()) {
            return false;
        }
    }
    return true;
}

std::optional<std::size_t> libraryLoading::kvxLibraryIndex(const char* fileName) noexcept
{
    if (!fileName) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < KvxTable::size(); ++index) {
        const libraries::KvxLibraryName& name = libraries::kKvxLibraryNames[index];
        const char* rest = fileName;
        if ((KvxTable::bitOf(index) & libraries::kKvxLibraryMask) != 0 && skipAsciiPrefix(rest, name.baseName) &&
            skipAsciiPrefix(rest, name.version) && skipAsciiPrefix(rest, libraries::kLibraryExtension) &&
            *rest == '\0') {
            return index;
        }
    }
    return std::nullopt;
}

HMODULE libraryLoading::kvxLibrary(std::size_t index)
{
    return kvxTable().at(index).module.get();
}

bool libraryLoading::loadNotificationsLibraries()
{
    bool settled = true;
    const std::optional<std::wstring> reference = notificationsReferencePath(settled);
    if (!reference) {
        return settled;
    }
    NotificationsTable& table = notificationsTable();
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (table.at(index).enabled) {
            loadNotificationsEntry(index, libraries::kNotificationsLibraryNames[index], reference->c_str());
        }
    }
    return true;
}

void libraryLoading::unloadNotificationsLibraries()
{
    notificationsTable().unload();
}

void libraryLoading::unloadKvxLibraries()
{
    kvxTable().unload();
}

void libraryLoading::loadKvxEntry(std::size_t index, const wchar_t* name, const wchar_t* referencePath)
{
    loadEntry(kvxTable(), index, name, referencePath, libraries::kKvxLoaderFunction, libraries::kKvxLoaderLine);
}

void libraryLoading::loadNotificationsEntry(std::size_t index, const wchar_t* name, const wchar_t* referencePath)
{
    loadEntry(notificationsTable(), index, name, referencePath, libraries::kNotificationsLoaderFunction,
              libraries::kNotificationsLoaderLine);
}

std::optional<std::wstring> libraryLoading::kvxLibraryName(std::size_t index)
{
    if (index >= KvxTable::size()) {
        return std::nullopt;
    }
    const libraries::KvxLibraryName& name = libraries::kKvxLibraryNames[index];
    return name.baseName + fromThreadAnsi(name.version);
}

std::optional<std::wstring> libraryLoading::viewerFolderReferencePath(std::wstring_view moduleFileName)
{
    std::wstring lowered(moduleFileName);
    if (lowered.empty()) {
        return std::nullopt;
    }
    CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    const std::size_t viewerFolder = lowered.find(libraries::kViewerFolder);
    if (viewerFolder == std::wstring::npos) {
        return std::nullopt;
    }
    return lowered.substr(0, viewerFolder) + libraries::kNotificationsLibraryNames[0] + libraries::kLibraryExtension;
}

} // namespace tessel
