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

#include <span>
#include <string>
#include <string_view>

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

// The module's AppID is its type library's GUID.
const GUID& appId()
{
    return theModule().libid();
}

std::wstring classKeyPath(const ClassEntry& entry)
{
    return keyPath(registry::kClsidKey, guidText(*entry.clsid).c_str());
}

HRESULT runModuleScript(WORD script, std::span<const ScriptReplacement> replacements, ScriptMode mode,
                        std::wstring_view scope = {})
{
    return runRegistryScriptResource(theModule().moduleHandle(), registry::kScriptResourceType, script,
                                     HKEY_CLASSES_ROOT, replacements, mode, scope);
}

HRESULT runAppIdScript(ScriptMode mode)
{
    const std::wstring appid = guidText(appId());
    const ScriptReplacement replacements[] = {{registry::kAppIdPlaceholder, appid}};
    return runModuleScript(registry::kAppIdScriptId, replacements, mode);
}

// A class's script, with its CLSID, the AppID, the LIBID and the module's path; a removal
// with a scope takes away only what lies at or below it.
HRESULT runClassScript(const ClassEntry& entry, const std::wstring& modulePath, ScriptMode mode,
                       std::wstring_view scope = {})
{
    const std::wstring clsid = guidText(*entry.clsid);
    const std::wstring appid = guidText(appId());
    const std::wstring libid = guidText(theModule().libid());
    const ScriptReplacement replacements[] = {{registry::kClsidPlaceholder, clsid},
                                              {registry::kAppIdPlaceholder, appid},
                                              {registry::kLibidPlaceholder, libid},
                                              {registry::kModulePlaceholder, modulePath}};
    return runModuleScript(entry.registrationScript, replacements, mode, scope);
}

// On 64-bit Windows the 32-bit and the 64-bit module register side by side: each class key
// lives in its architecture's view of the registry, while the ProgIDs and the AppID are shared
// by both views. A class that the other architecture's module still serves keeps its ProgIDs,
// and the module its AppID, so that unregistering one module leaves the other working.
bool servedInOtherView(const ClassEntry& entry)
{
    return registryKeyExistsInOtherView(HKEY_CLASSES_ROOT, keyPath(classKeyPath(entry), registry::kInprocServerKey));
}

// The class key always goes; the ProgIDs only when no module of the other view serves the class.
// Where there is no other view, the question is asked of this one: the class key goes first.
HRESULT removeClassKeys(const ClassEntry& entry, const std::wstring& modulePath)
{
    TESSEL_RETURN_IF_FAILED(runClassScript(entry, modulePath, ScriptMode::Unregister, classKeyPath(entry)));
    if (servedInOtherView(entry)) {
        return S_OK;
    }
    return runClassScript(entry, modulePath, ScriptMode::Unregister);
}

bool anyClassServedInOtherView()
{
    for (const ClassEntry& entry : classTable()) {
        if (servedInOtherView(entry)) {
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

HRESULT registerTypeLibrary(std::wstring modulePath)
{
    ComPtr<ITypeLib> library;
    TESSEL_RETURN_IF_FAILED(loadOwnTypeLibrary(modulePath.c_str(), library));
    std::wstring folder;
    TESSEL_RETURN_IF_FAILED(helpFolder(library.Get(), folder));
    return RegisterTypeLib(library.Get(), modulePath.data(), folder.empty() ? nullptr : folder.data());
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
    const std::optional<std::wstring> modulePath = theModule().modulePath();
    TESSEL_RETURN_HR_IF(E_FAIL, !modulePath);
    TESSEL_RETURN_IF_FAILED(runAppIdScript(ScriptMode::Register));
    for (const ClassEntry& entry : classTable()) {
        TESSEL_RETURN_IF_FAILED(runClassScript(entry, *modulePath, ScriptMode::Register));
    }
    return registerTypeLibrary(*modulePath);
}

HRESULT unregisterServer()
{
    const SystemThreadLocale locale;
    const std::optional<std::wstring> modulePath = theModule().modulePath();
    TESSEL_RETURN_HR_IF(E_FAIL, !modulePath);
    for (const ClassEntry& entry : classTable()) {
        TESSEL_RETURN_IF_FAILED(removeClassKeys(entry, *modulePath));
    }
    TESSEL_RETURN_IF_FAILED(unregisterTypeLibrary(modulePath->c_str()));
    return anyClassServedInOtherView() ? S_OK : runAppIdScript(ScriptMode::Unregister);
}

} // namespace tessel
