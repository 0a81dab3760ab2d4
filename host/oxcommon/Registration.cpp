/*
 * Writes and removes the registry entries through which COM finds the classes of classTable().
 * Registering takes the module's own path and writes six values per class; it stops at the first
 * failure and leaves in place what was written before. Unregistering deletes two key trees per
 * class, goes on after a failure and returns the first one it met. Win32 statuses become HRESULTs
 * on the way out.
 */
#include "Registration.h"

#include "ClassTable.h"

#include "hostcom/Scoped.h"

#include <string>

namespace oxcommon {

namespace {

constexpr wchar_t clsidKey[] = L"CLSID";
constexpr wchar_t progIdKey[] = L"ProgID";
constexpr wchar_t inprocServerKey[] = L"InprocServer32";
constexpr wchar_t threadingModelValue[] = L"ThreadingModel";
constexpr wchar_t apartmentModel[] = L"Apartment";

HRESULT fromWin32(LSTATUS status)
{
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(status));
}

std::wstring guidText(const GUID& guid)
{
    // A GUID in braces takes 38 characters, and the terminator makes 39; StringFromGUID2 fails
    // with a shorter buffer.
    wchar_t text[39] = {};
    StringFromGUID2(guid, text, ARRAYSIZE(text));
    return text;
}

// Creates or opens parent\path and sets its value name (null: the default value) to text.
HRESULT writeValue(HKEY parent, const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    hostcom::ScopedKey key;
    LSTATUS status = RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                     key.receive(), nullptr);
    if (status != ERROR_SUCCESS) {
        return fromWin32(status);
    }
    // REG_SZ data is counted in bytes, terminator included: "Apartment" has 9 characters, so (9 +
    // 1) * 2 = 20 bytes.
    const DWORD bytes = static_cast<DWORD>(text.size() + 1) * DWORD{sizeof(wchar_t)};
    status = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
    return fromWin32(status);
}

HRESULT deleteTree(const std::wstring& path)
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    // A key that is already gone counts as success, so unregistering twice, or after a partial
    // registration, does not fail for that reason.
    return status == ERROR_FILE_NOT_FOUND ? S_OK : fromWin32(status);
}

HRESULT registerClass(const ClassEntry& entry, const std::wstring& serverPath)
{
    const std::wstring clsid = guidText(*entry.clsid);
    const std::wstring classKey = std::wstring(clsidKey) + L"\\" + clsid;
    const std::wstring serverKey = classKey + L"\\" + inprocServerKey;
    const std::wstring progId = entry.progId;
    // clang-format off
    const struct {
        std::wstring path;
        const wchar_t* name;
        std::wstring text;
    } values[] = {
        {progId, nullptr, entry.description},
        {progId + L"\\" + clsidKey, nullptr, clsid},
        {classKey, nullptr, entry.description},
        {classKey + L"\\" + progIdKey, nullptr, progId},
        {serverKey, nullptr, serverPath},
        {serverKey, threadingModelValue, apartmentModel},
    };
    // clang-format on
    for (const auto& value : values) {
        const HRESULT hr = writeValue(HKEY_CLASSES_ROOT, value.path, value.name, value.text);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

} // namespace

HRESULT registerClasses(HMODULE server)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(server, path, ARRAYSIZE(path));
    // GetModuleFileNameW returns 0 on failure and the buffer size when it had to cut the path; a
    // cut path must not be registered as the server.
    if (length == 0 || length == ARRAYSIZE(path)) {
        return E_FAIL;
    }
    for (const ClassEntry& entry : classTable()) {
        const HRESULT hr = registerClass(entry, path);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT unregisterClasses()
{
    HRESULT result = S_OK;
    for (const ClassEntry& entry : classTable()) {
        const HRESULT classResult = deleteTree(std::wstring(clsidKey) + L"\\" + guidText(*entry.clsid));
        const HRESULT progIdResult = deleteTree(entry.progId);
        if (SUCCEEDED(result)) {
            result = FAILED(classResult) ? classResult : progIdResult;
        }
    }
    return result;
}

} // namespace oxcommon
