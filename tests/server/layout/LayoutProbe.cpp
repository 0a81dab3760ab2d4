#include "LayoutProbe.h"
#include "hostcom/ProcAddress.h"

#include "Tessel.h"

#include <winternl.h>
#include <wrl/client.h>

#include <algorithm>
#include <utility>

namespace tessel::test {

namespace {

// The loader's announcement of a library mapped or unmapped (ntdll's LdrRegisterDllNotification).
constexpr ULONG kLibraryLoaded = 1;

// The loader fills this structure, so the order and types of the fields must stay as they are.
struct LibraryNotification {
    ULONG flags;
    const UNICODE_STRING* fullName;
    const UNICODE_STRING* baseName;
    void* base;
    ULONG size;
};

using NotificationCallback = VOID(CALLBACK*)(ULONG reason, const LibraryNotification* notification, PVOID context);
using RegisterNotification = NTSTATUS(NTAPI*)(ULONG flags, NotificationCallback callback, PVOID context, PVOID* cookie);
using UnregisterNotification = NTSTATUS(NTAPI*)(PVOID cookie);

// Every Windows process has ntdll mapped, so a handle without a reference is enough. Both callers
// test the result for null before using it.
template <class Function>
Function ntdllFunction(const char* name)
{
    return hostcom::procAddress<Function>(GetModuleHandleW(L"ntdll.dll"), name);
}

VOID CALLBACK recordLoad(ULONG reason, const LibraryNotification* notification, PVOID context)
{
    if (reason == kLibraryLoaded) {
        const UNICODE_STRING& name = *notification->fullName;
        // Length counts bytes, not characters, and the buffer need not end in a null: 48 bytes
        // make 24 characters. The text is copied because the loader owns the buffer.
        static_cast<std::vector<std::wstring>*>(context)->emplace_back(name.Buffer, name.Length / sizeof(wchar_t));
    }
}

std::wstring programFolder()
{
    wchar_t fileName[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, fileName, MAX_PATH);
    return folderOf(std::wstring(fileName, length));
}

std::wstring fileNameOf(const std::wstring& path)
{
    // Without a backslash, npos + 1 wraps to 0 and the whole string is the file name.
    return path.substr(path.find_last_of(L'\\') + 1);
}

} // namespace

std::wstring layoutPath(const std::wstring& relative)
{
    const std::wstring joined = programFolder() + relative;
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(joined.c_str(), MAX_PATH, full, nullptr);
    // For a buffer that is too small the call returns the size it needs, which is not below
    // MAX_PATH; the joined path is then returned uncollapsed.
    return length > 0 && length < MAX_PATH ? std::wstring(full, length) : joined;
}

std::vector<std::wstring> layoutPaths(std::initializer_list<const wchar_t*> relatives)
{
    std::vector<std::wstring> paths;
    for (const wchar_t* relative : relatives) {
        paths.push_back(layoutPath(relative));
    }
    return paths;
}

std::optional<std::wstring> loadedLibrary(const wchar_t* fileName)
{
    const HMODULE library = GetModuleHandleW(fileName);
    if (!library) {
        return std::nullopt;
    }
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(library, path, MAX_PATH);
    return std::wstring(path, length);
}

bool isLoaded(const std::wstring& path)
{
    // With a full path the loader compares the folder too, so a library of the same name from
    // another language folder does not count.
    return GetModuleHandleW(path.c_str()) != nullptr;
}

std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool samePath(const std::wstring& left, const std::wstring& right)
{
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

bool samePaths(const std::vector<std::wstring>& left, const std::vector<std::wstring>& right)
{
    // The form with both ends makes lists of different lengths unequal; order matters as well.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), samePath);
}

std::wstring registeredServer(const GUID& clsid)
{
    // 38 characters of a GUID in braces, and the terminating null.
    wchar_t clsidText[39] = {};
    StringFromGUID2(clsid, clsidText, ARRAYSIZE(clsidText));
    const std::wstring key = std::wstring(L"CLSID\\") + clsidText + L"\\InprocServer32";
    wchar_t server[MAX_PATH] = {};
    DWORD size = sizeof(server);
    // The size goes in as bytes. A missing key, a value of another type or one too long for the
    // buffer gives an empty string, which callers take as not registered.
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, server, &size) != ERROR_SUCCESS) {
        return {};
    }
    return server;
}

LoadRecorder::LoadRecorder()
{
    const auto registerNotification = ntdllFunction<RegisterNotification>("LdrRegisterDllNotification");
    if (registerNotification) {
        // The loader keeps the address of loads_, so the recorder must stay where it was
        // constructed.
        registerNotification(0, &recordLoad, &loads_, &cookie_);
    }
}

// Unregisters before the members are destroyed; a later load would otherwise write to a vector
// that is gone.
LoadRecorder::~LoadRecorder()
{
    const auto unregisterNotification = ntdllFunction<UnregisterNotification>("LdrUnregisterDllNotification");
    if (cookie_ && unregisterNotification) {
        unregisterNotification(cookie_);
    }
}

LibraryLoadSignal::LibraryLoadSignal(std::wstring fileName)
    : fileName_(std::move(fileName)), loaded_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    const auto registerNotification = ntdllFunction<RegisterNotification>("LdrRegisterDllNotification");
    if (registerNotification && loaded_.valid()) {
        registerNotification(0, reinterpret_cast<NotificationCallback>(&onLoad), this, &cookie_);
    }
}

LibraryLoadSignal::~LibraryLoadSignal()
{
    const auto unregisterNotification = ntdllFunction<UnregisterNotification>("LdrUnregisterDllNotification");
    if (cookie_ && unregisterNotification) {
        unregisterNotification(cookie_);
    }
}

bool LibraryLoadSignal::wait(DWORD limitMilliseconds) const
{
    return WaitForSingleObject(loaded_.get(), limitMilliseconds) == WAIT_OBJECT_0;
}

VOID CALLBACK LibraryLoadSignal::onLoad(ULONG reason, const void* notification, PVOID context)
{
    if (reason != kLibraryLoaded) {
        return;
    }
    auto& signal = *static_cast<LibraryLoadSignal*>(context);
    const UNICODE_STRING& name = *static_cast<const LibraryNotification*>(notification)->baseName;
    if (samePath(std::wstring(name.Buffer, name.Length / sizeof(wchar_t)), signal.fileName_)) {
        SetEvent(signal.loaded_.get());
    }
}

std::vector<std::wstring> LoadRecorder::loadsOf(const std::vector<const wchar_t*>& fileNames) const
{
    std::vector<std::wstring> loads;
    for (const std::wstring& load : loads_) {
        const std::wstring name = fileNameOf(load);
        // Only the file name is compared, so copies from different folders, or one library loaded
        // twice, each appear.
        if (std::any_of(fileNames.begin(), fileNames.end(),
                        [&](const wchar_t* wanted) { return samePath(name, wanted); })) {
            loads.push_back(load);
        }
    }
    return loads;
}

HRESULT giveNoInstancesHelper(IMetaDataFactory4* factory, int& instanceCalls)
{
    VARIANT helper;
    VariantInit(&helper);
    helper.vt = VT_BYREF;
    // Converted to the interface before it becomes a void pointer, since the receiver can only
    // cast back to the exact type stored. The helper refers to the caller's counter, which must
    // outlive any call that reaches it.
    helper.byref = static_cast<TypedInstanceHelper*>(new NoInstancesHelper(instanceCalls));
    return factory->put__TypedInstanceHelper(helper);
}

HRESULT createPlainMetaData(IMetaDataFactory4* factory)
{
    VARIANT delta;
    VariantInit(&delta);
    Microsoft::WRL::ComPtr<IMetaData2> created;
    return factory->CreateMetaData(
        ScopedBstr(TESSEL_INSTANCE_ID_PREFIX L"7").get(), ScopedBstr(L"Ann").get(), ScopedBstr(L"Door").get(),
        ScopedBstr(L"").get(), ScopedBstr(L"M-7").get(), ScopedBstr(L"Plan").get(), ScopedBstr(L"Cloud").get(),
        ScopedBstr(L"Rectangle Cloud").get(), ScopedBstr(L"").get(), VARIANT_TRUE, &delta, &created);
}

TesselModule::TesselModule() : TesselModule(L"Tessel.dll")
{
}

// A full path keeps the library search order from picking another copy. A failed load shows as a
// null handle().
TesselModule::TesselModule(const std::wstring& relative) : module_(LoadLibraryW(layoutPath(relative).c_str()))
{
}

HRESULT TesselModule::getClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto function = hostcom::procAddress<GetClassObject>(module_.get(), "DllGetClassObject");
    return function ? function(clsid, iid, object) : E_FAIL;
}

HRESULT TesselModule::use() const
{
    Microsoft::WRL::ComPtr<IClassFactory> classObject;
    return getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&classObject));
}

// Obtains both class objects before making either object, so a missing class leaves `made`
// untouched. If only the last call fails, the factory is already set.
HRESULT createBothClasses(const TesselModule& tessel, BothClasses& made)
{
    Microsoft::WRL::ComPtr<IClassFactory> factoryClass;
    Microsoft::WRL::ComPtr<IClassFactory> idMapClass;
    HRESULT hr = tessel.getClassObject(CLSID_CMetaDataFactory, IID_PPV_ARGS(&factoryClass));
    if (SUCCEEDED(hr)) {
        hr = tessel.getClassObject(CLSID_CIdMap, IID_PPV_ARGS(&idMapClass));
    }
    if (SUCCEEDED(hr)) {
        hr = factoryClass->CreateInstance(nullptr, IID_PPV_ARGS(&made.factory));
    }
    if (SUCCEEDED(hr)) {
        hr = idMapClass->CreateInstance(nullptr, IID_PPV_ARGS(&made.idMap));
    }
    return hr;
}

} // namespace tessel::test
