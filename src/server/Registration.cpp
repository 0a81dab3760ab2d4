#include "server/Registration.h"

#include "server/ClassTable.h"
#include "com/HResult.h"
#include "registration/Registrar.h"
#include "registration/RegistryKeys.h"
#include "registration/RegistryNames.h"
#include "com/Scoped.h"
#include "com/TesselModule.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <optional>
#include <string>

namespace tessel {

namespace {

using Microsoft::WRL::ComPtr;

// The thread runs under the system default locale while it lives.
class SystemThreadLocale {
public:
    SystemThreadLocale() : previous_(GetThreadLocale()) { SetThreadLocale(LOCALE_SYSTEM_DEFAULT); }
    ~SystemThreadLocale() { SetThreadLocale(previous_); }
    SystemThreadLocale(const SystemThreadLocale&) = delete;
    SystemThreadLocale& operator=(const SystemThreadLocale&) = delete;

private:
    LCID previous_;
};

class LibraryAttributes {
public:
    explicit LibraryAttributes(ITypeLib* library) : library_(library) {}
    ~LibraryAttributes()
    {
        if (attributes_) {
            library_->ReleaseTLibAttr(attributes_);
        }
    }
    LibraryAttributes(const LibraryAttributes&) = delete;
    LibraryAttributes& operator=(const LibraryAttributes&) = delete;

    HRESULT read() { return library_->GetLibAttr(&attributes_); }
    const TLIBATTR& get() const { return *attributes_; }

private:
    ITypeLib* library_;
    TLIBATTR* attributes_ = nullptr;
};

std::wstring guidText(const GUID& guid)
{
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, ARRAYSIZE(text));
    return text;
}

std::wstring keyPath(std::wstring path, const wchar_t* subkey)
{
    return path.append(registry::kSeparator).append(subkey);
}

std::wstring classKeyPath(const ClassEntry& entry)
{
    return keyPath(registry::kClsidKey, guidText(*entry.clsid).c_str());
}

HRESULT runAppIdScript(ScriptMode mode)
{
    const std::wstring appid = guidText(theModule().appid());
    const ScriptReplacement replacements[] = {{registry::kAppIdPlaceholder, appid}};
    return runRegistryScriptResource(theModule().moduleHandle(), registry::kScriptResourceType,
                                     registry::kAppIdScriptId, HKEY_CLASSES_ROOT, replacements, mode);
}

// One entry of a class's registration: a key, and the string value it holds, if any.
struct ClassKeyEntry {
    std::wstring path;
    const wchar_t* valueName;
    std::optional<std::wstring> text;
};

HRESULT writeClassKeys(const ClassEntry& entry, const std::wstring& modulePath)
{
    const ClassRegistration& registration = *entry.registration;
    const std::wstring clsid = guidText(*entry.clsid);
    const std::wstring classKey = classKeyPath(entry);
    const std::wstring progId = registration.progId;
    const std::wstring independentProgId = registration.versionIndependentProgId;
    const std::wstring name = registration.friendlyName;
    const std::wstring serverKey = keyPath(classKey, registry::kInprocServerKey);
    const ClassKeyEntry entries[] = {
        {progId, nullptr, name},
        {keyPath(progId, registry::kClsidKey), nullptr, clsid},
        {independentProgId, nullptr, name},
        {keyPath(independentProgId, registry::kClsidKey), nullptr, clsid},
        {keyPath(independentProgId, registry::kCurrentVersionKey), nullptr, progId},
        {classKey, nullptr, name},
        {classKey, registry::kAppIdValue, guidText(theModule().appid())},
        {keyPath(classKey, registry::kProgIdKey), nullptr, progId},
        {keyPath(classKey, registry::kIndependentProgIdKey), nullptr, independentProgId},
        {keyPath(classKey, registry::kProgrammableKey), nullptr, std::nullopt},
        {serverKey, nullptr, modulePath},
        {serverKey, registry::kThreadingModelValue, std::wstring(registry::kApartmentModel)},
        {keyPath(classKey, registry::kTypeLibKey), nullptr, guidText(theModule().libid())},
    };
    // What an earlier registration left under the class key goes first.
    TESSEL_RETURN_IF_FAILED(deleteRegistryTree(HKEY_CLASSES_ROOT, classKey));
    for (const ClassKeyEntry& key : entries) {
        TESSEL_RETURN_IF_FAILED(key.text ? setRegistryString(HKEY_CLASSES_ROOT, key.path, key.valueName, *key.text)
                                         : createRegistryKey(HKEY_CLASSES_ROOT, key.path));
    }
    return S_OK;
}

// On 64-bit Windows the 32-bit and the 64-bit module register side by side: each class key
// lives in its architecture's view of the registry, while the ProgIDs and the AppID are shared
// by both views. A class that the other architecture's module still serves keeps its ProgIDs,
// and the module its AppID, so that unregistering one module leaves the other working.
bool servedInOtherView(const ClassEntry& entry)
{
    return registryKeyExistsInOtherView(HKEY_CLASSES_ROOT, keyPath(classKeyPath(entry), registry::kInprocServerKey));
}

HRESULT removeClassKeys(const ClassEntry& entry)
{
    const ClassRegistration& registration = *entry.registration;
    TESSEL_RETURN_IF_FAILED(deleteRegistryTree(HKEY_CLASSES_ROOT, classKeyPath(entry)));
    if (servedInOtherView(entry)) {
        return S_OK;
    }
    TESSEL_RETURN_IF_FAILED(deleteRegistryTree(HKEY_CLASSES_ROOT, registration.progId));
    return deleteRegistryTree(HKEY_CLASSES_ROOT, registration.versionIndependentProgId);
}

bool anyClassServedInOtherView()
{
    for (const ClassEntry& entry : classTable()) {
        if (entry.registration && servedInOtherView(entry)) {
            return true;
        }
    }
    return false;
}

HRESULT loadOwnTypeLibrary(const wchar_t* modulePath, ComPtr<ITypeLib>& library)
{
    return LoadTypeLibEx(modulePath, REGKIND_NONE, &library);
}

// The folder of the help file that the type library names; empty when it names none.
HRESULT helpFolder(ITypeLib* library, std::wstring& folder)
{
    ScopedBstr helpFile;
    TESSEL_RETURN_IF_FAILED(library->GetDocumentation(-1, nullptr, nullptr, nullptr, helpFile.receive()));
    const std::wstring file = helpFile.c_str();
    const std::size_t slash = file.find_last_of(registry::kSeparator);
    folder = slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
    return S_OK;
}

HRESULT registerTypeLibrary(wchar_t* modulePath)
{
    ComPtr<ITypeLib> library;
    TESSEL_RETURN_IF_FAILED(loadOwnTypeLibrary(modulePath, library));
    std::wstring folder;
    TESSEL_RETURN_IF_FAILED(helpFolder(library.Get(), folder));
    return RegisterTypeLib(library.Get(), modulePath, folder.empty() ? nullptr : folder.data());
}

HRESULT unregisterTypeLibrary(const wchar_t* modulePath)
{
    ComPtr<ITypeLib> library;
    TESSEL_RETURN_IF_FAILED(loadOwnTypeLibrary(modulePath, library));
    LibraryAttributes attributes(library.Get());
    TESSEL_RETURN_IF_FAILED(attributes.read());
    const TLIBATTR& attributesRead = attributes.get();
    return UnRegisterTypeLib(theModule().libid(), attributesRead.wMajorVerNum, attributesRead.wMinorVerNum,
                             attributesRead.lcid, attributesRead.syskind);
}

} // namespace

HRESULT registerServer()
{
    const SystemThreadLocale locale;
    wchar_t modulePath[MAX_PATH];
    TESSEL_RETURN_HR_IF(E_FAIL, !theModule().modulePath(modulePath));
    TESSEL_RETURN_IF_FAILED(runAppIdScript(ScriptMode::Register));
    for (const ClassEntry& entry : classTable()) {
        // A class without registration data registers nothing.
        if (entry.registration) {
            TESSEL_RETURN_IF_FAILED(writeClassKeys(entry, modulePath));
        }
    }
    return registerTypeLibrary(modulePath);
}

HRESULT unregisterServer()
{
    const SystemThreadLocale locale;
    wchar_t modulePath[MAX_PATH];
    TESSEL_RETURN_HR_IF(E_FAIL, !theModule().modulePath(modulePath));
    for (const ClassEntry& entry : classTable()) {
        if (entry.registration) {
            TESSEL_RETURN_IF_FAILED(removeClassKeys(entry));
        }
    }
    TESSEL_RETURN_IF_FAILED(unregisterTypeLibrary(modulePath));
    return anyClassServedInOtherView() ? S_OK : runAppIdScript(ScriptMode::Unregister);
}

} // namespace tessel
