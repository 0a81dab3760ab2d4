/*
 * Wraps the registry calls so that each status becomes an HRESULT, or a plain yes or no for the
 * view query. Both writers go through createKey, and both deletions through ignoringMissing, so a
 * removal can be repeated or can meet a key already gone with its parent.
 */
#include "registration/RegistryKeys.h"

#include "com/Scoped.h"

#include <cstddef>

namespace tessel {

namespace {

HRESULT fromStatus(LSTATUS status)
{
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(status));
}

HRESULT ignoringMissing(LSTATUS status)
{
    return status == ERROR_FILE_NOT_FOUND ? S_OK : fromStatus(status);
}

// An existing key is opened with its contents untouched, so creating a key twice does no harm.
LSTATUS createKey(HKEY root, const std::wstring& path, REGSAM access, ScopedHKey& key)
{
    return RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key.receive(),
                           nullptr);
}

} // namespace

HRESULT createRegistryKey(HKEY root, const std::wstring& path)
{
    ScopedHKey key;
    return fromStatus(createKey(root, path, KEY_QUERY_VALUE, key));
}

HRESULT setRegistryString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    ScopedHKey key;
    const LSTATUS status = createKey(root, path, KEY_SET_VALUE, key);
    if (status != ERROR_SUCCESS) {
        return fromStatus(status);
    }
    // Counted in size_t, then handed over as the DWORD the call takes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The size of a REG_SZ value is in bytes and includes the closing null: "ab" takes (2 + 1) * 2
    // = 6.
    return fromStatus(RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>(bytes)));
}

HRESULT deleteRegistryTree(HKEY root, const std::wstring& path)
{
    // An empty path would name the root itself, which holds far more than the caller's keys.
    if (path.empty()) {
        return E_INVALIDARG;
    }
    return ignoringMissing(RegDeleteTreeW(root, path.c_str()));
}

HRESULT deleteRegistryValue(HKEY root, const std::wstring& path, const wchar_t* name)
{
    return ignoringMissing(RegDeleteKeyValueW(root, path.c_str(), name));
}

bool registryKeyExistsInOtherView(HKEY root, const std::wstring& path)
{
    constexpr REGSAM kOtherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    ScopedHKey key;
    // Any failure to open the key, not just its absence, answers false.
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | kOtherView, key.receive()) == ERROR_SUCCESS;
}

} // namespace tessel
