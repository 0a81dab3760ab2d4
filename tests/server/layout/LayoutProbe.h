// What the layout probe needs to watch Tessel.dll being attached in a folder layout that CTest
// lays out for one scenario (see RunLayout.cmake): the probe's own folder is the module's folder,
// and the other folders of the scenario are named relative to it.
#pragma once

#include "com/Scoped.h"
#include "contracts/host/TypedInstanceHelper.h"

#include <windows.h>
#include <wrl/client.h>

#include "Tessel.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tessel::test {

// The full path of a file named relative to the probe's folder.
std::wstring layoutPath(const std::wstring& relative);
std::vector<std::wstring> layoutPaths(std::initializer_list<const wchar_t*> relatives);

// The full file name of the loaded library of this file name; none when none is loaded.
std::optional<std::wstring> loadedLibrary(const wchar_t* fileName);

// Whether a library of this full file name is loaded.
bool isLoaded(const std::wstring& path);

// The folder of a full file name, ending in a backslash.
std::wstring folderOf(const std::wstring& path);

// Whether two paths name the same file: paths are compared without letter case, as the file
// system does.
bool samePath(const std::wstring& left, const std::wstring& right);
bool samePaths(const std::vector<std::wstring>& left, const std::vector<std::wstring>& right);

// The default value of HKEY_CLASSES_ROOT\CLSID\<clsid>\InprocServer32: where COM loads the class from.
std::wstring registeredServer(const GUID& clsid);

// Records the full file names of the libraries that the process loads while it lives, in the
// order they are mapped, as the loader announces them.
class LoadRecorder {
public:
    LoadRecorder();
    ~LoadRecorder();
    LoadRecorder(const LoadRecorder&) = delete;
    LoadRecorder& operator=(const LoadRecorder&) = delete;

    // False when the loader offers no announcements.
    bool active() const { return cookie_ != nullptr; }

    // The libraries recorded whose file names are among `fileNames`, in load order.
    std::vector<std::wstring> loadsOf(const std::vector<const wchar_t*>& fileNames) const;

private:
    void* cookie_ = nullptr;
    std::vector<std::wstring> loads_;
};

// Set once the process loads a library of this file name, as the loader announces it: threads
// wait on it instead of looking with GetModuleHandleW, which takes the loader lock that the load
// itself needs.
class LibraryLoadSignal {
public:
    explicit LibraryLoadSignal(std::wstring fileName);
    ~LibraryLoadSignal();
    LibraryLoadSignal(const LibraryLoadSignal&) = delete;
    LibraryLoadSignal& operator=(const LibraryLoadSignal&) = delete;

    // False when the loader offers no announcements.
    bool active() const { return cookie_ != nullptr; }
    // Whether the library was loaded within the time limit.
    bool wait(DWORD limitMilliseconds) const;

private:
    static VOID CALLBACK onLoad(ULONG reason, const void* notification, PVOID context);

    std::wstring fileName_;
    ScopedHandle loaded_;
    void* cookie_ = nullptr;
};

// HRESULT_FROM_WIN32(ERROR_DLL_NOT_FOUND): what a call that would reach a missing toolkit answers.
inline constexpr HRESULT kLibraryMissing = static_cast<HRESULT>(0x80070485);

// A helper that creates no instances and counts the calls that lead to one (the markup type, then
// the creation). It does not touch the toolkit strings it is given.
class NoInstancesHelper final : public TypedInstanceHelper {
public:
    explicit NoInstancesHelper(int& instanceCalls) : instanceCalls_(instanceCalls) {}
    void setDocument(void*) override {}
    TypedInstance* createInstance(const KVXCore::KVXString&, const KVXCore::KVXString&, void**) override
    {
        ++instanceCalls_;
        return nullptr;
    }
    HRESULT undoCreateInstance(void*, bool) override { return E_FAIL; }
    HRESULT deleteInstance(TypedInstance*) override { return E_FAIL; }
    MessageDispatcher* messageDispatcher() override { return nullptr; }
    MessageSource* messageSource() override { return nullptr; }
    HRESULT setMarkupType(BSTR) override
    {
        ++instanceCalls_;
        return S_OK;
    }

private:
    int& instanceCalls_;
};

// Hands the factory a new NoInstancesHelper, which it owns from then on.
HRESULT giveNoInstancesHelper(IMetaDataFactory4* factory, int& instanceCalls);

// CreateMetaData of a markup with plain texts, its object released at once.
HRESULT createPlainMetaData(IMetaDataFactory4* factory);

// Tessel.dll of the probe's folder, or of a folder named relative to it, loaded for as long as
// this lives.
class TesselModule {
public:
    TesselModule();
    explicit TesselModule(const std::wstring& relative);

    HMODULE handle() const { return module_.get(); }
    HRESULT getClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    // Asks for a class object and lets it go: the module's first use, at which it loads the
    // libraries it needs and follows the host's language.
    HRESULT use() const;
    void free() { module_.reset(); }

private:
    ScopedHModule module_;
};

// A metadata factory and an id map, each made through its class object of the module.
struct BothClasses {
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory;
    Microsoft::WRL::ComPtr<IIdMap2> idMap;
};

// Makes both classes; the HRESULT of the first call that fails, else S_OK.
HRESULT createBothClasses(const TesselModule& tessel, BothClasses& made);

} // namespace tessel::test
