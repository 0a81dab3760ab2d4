/*
 * Turns registry keys into sorted text lines by walking each key depth first. For every key the
 * walk writes its own line, then its values, then descends into its subkeys, all into one shared
 * vector. Sorting happens only after the walk, because the registry promises no enumeration order.
 */
#include "RegistrySnapshot.h"

#include "com/Scoped.h"

#include <algorithm>

namespace tessel::test {

namespace {

// Registry value names have at most 16,383 characters; one more holds the terminator.
constexpr DWORD kLongestName = 16384;

std::wstring valueLine(const std::wstring& path, const std::wstring& name, DWORD type, const std::wstring& data)
{
    const std::wstring shownName = name.empty() ? L"@" : name;
    if (type != REG_SZ) {
        return L"value " + path + L" " + shownName + L" (type " + std::to_wstring(type) + L")";
    }
    return L"value " + path + L" " + shownName + L" " + data;
}

void snapshotKey(HKEY key, const std::wstring& path, std::vector<std::wstring>& lines)
{
    lines.push_back(L"key " + path);
    std::vector<wchar_t> name(kLongestName);
    for (DWORD index = 0;; ++index) {
        // In and out: the buffer's capacity before the call, the name's length after it, so it is
        // set again before each call.
        DWORD nameLength = kLongestName;
        DWORD type = REG_NONE;
        DWORD size = 0;
        // Without a data buffer this call only reports the size. Any failure, including the end of
        // the values, stops the loop.
        if (RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        // The extra character keeps the buffer non-empty for a value without data.
        std::vector<BYTE> data(size + sizeof(wchar_t));
        nameLength = kLongestName;
        RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        const auto* text = reinterpret_cast<const wchar_t*>(data.data());
        std::wstring textData(text, size / sizeof(wchar_t));
        // Stored strings usually include their terminator: "ab" in 6 bytes gives 3 characters,
        // trimmed here to 2.
        while (!textData.empty() && textData.back() == L'\0') {
            textData.pop_back();
        }
        lines.push_back(valueLine(path, std::wstring(name.data(), nameLength), type, textData));
    }
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = kLongestName;
        if (RegEnumKeyExW(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        const std::wstring subkeyName(name.data(), nameLength);
        ScopedHKey subkey;
        if (RegOpenKeyExW(key, subkeyName.c_str(), 0, KEY_READ, subkey.receive()) == ERROR_SUCCESS) {
            snapshotKey(subkey.get(), path + L"\\" + subkeyName, lines);
        }
    }
}

} // namespace

std::vector<std::wstring> registrySnapshot(HKEY root, const std::wstring& path)
{
    std::vector<std::wstring> lines;
    ScopedHKey key;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS) {
        snapshotKey(key.get(), path, lines);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::wstring> registrySnapshot(HKEY root, const std::vector<std::wstring>& paths)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& path : paths) {
        const std::vector<std::wstring> keyLines = registrySnapshot(root, path);
        lines.insert(lines.end(), keyLines.begin(), keyLines.end());
    }
    // Joining sorted blocks doesn't give a sorted whole. Overlapping paths leave their shared
    // lines in twice.
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool registryKeyExists(HKEY root, const std::wstring& path)
{
    ScopedHKey key;
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, key.receive()) == ERROR_SUCCESS;
}

} // namespace tessel::test
