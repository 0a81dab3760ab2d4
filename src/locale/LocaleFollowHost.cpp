#include "locale/LocaleFollowHost.h"

#include "locale/LibraryPaths.h"
#include "locale/LocaleConstants.h"
#include "locale/LocaleNames.h"
#include "locale/LocaleResources.h"
#include "com/Apartment.h"
#include "com/Scoped.h"
#include "com/TesselModule.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <string>

namespace tessel {

namespace {

using Microsoft::WRL::ComPtr;

// The host's service handler finder is there only when its ProgID is registered.
bool hostFinderRegistered()
{
    const std::wstring keyName = std::wstring(locale::kServiceHandlerFinderProgId) + locale::kPathSeparator;
    ScopedHKey key;
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, keyName.c_str(), 0, KEY_QUERY_VALUE, key.receive()) == ERROR_SUCCESS;
}

// Whether a failed call to the host may pass, so that the host is to be asked again later.
bool askAgain(HRESULT result)
{
    return FAILED(result) && mayPass(result);
}

// The host's current locale resource library, which the host keeps; null when it cannot be asked.
// `settled` turns false when a call to the host met a failure that may pass.
HMODULE hostLocaleLibrary(bool& settled)
{
    if (!hostFinderRegistered()) {
        return nullptr;
    }
    // Declared first, so that the host's objects are released before the apartment is left.
    const ApartmentForOwnCalls apartment;
    ComPtr<IOxServiceHandlerFinder> finder;
    HRESULT result =
        CoCreateInstance(locale::kServiceHandlerFinderClsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&finder));
    if (FAILED(result)) {
        settled = !askAgain(result);
        return nullptr;
    }
    ComPtr<IOxServiceHandler> handler;
    result = finder->GetHandler(&handler);
    if (FAILED(result) || !handler) {
        settled = !askAgain(result);
        return nullptr;
    }
    ScopedVariant answer;
    result = handler->RequestService(locale::kLocaleLibraryService, answer.receive());
    if (FAILED(result) || answer.type() != VT_BYREF) {
        settled = !askAgain(result);
        return nullptr;
    }
    return static_cast<HMODULE>(answer.get().byref);
}

bool sameFolderName(const std::wstring& left, const std::wstring& right)
{
    const ScopedBstr leftText(left.c_str());
    const ScopedBstr rightText(right.c_str());
    return VarBstrCmp(leftText.get(), rightText.get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

} // namespace

bool followHostLocale()
{
    bool settled = true;
    const HMODULE hostLibrary = hostLocaleLibrary(settled);
    if (!hostLibrary) {
        return settled;
    }
    CTesselModule& module = theModule();
    const std::wstring hostLocale = moduleFolderName(hostLibrary);
    // The host's folder name becomes part of the path of a library that is loaded: a name that
    // is not a plain locale name names no locale folder, and nothing changes.
    if (sameFolderName(hostLocale, moduleFolderName(module.resourceHandle())) || !isPlainLocaleName(hostLocale)) {
        return true;
    }
    ScopedHModule library(loadLocaleResources(hostLocale.c_str(), module.moduleHandle()));
    if (library.get()) {
        module.adoptResourceLibrary(library.release());
    }
    return true;
}

} // namespace tessel
