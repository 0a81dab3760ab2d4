#include "locale/ResourceStrings.h"

#include "com/TesselModule.h"

namespace tessel {

namespace {

// Strings are stored in blocks of sixteen, each entry a 16-bit count of
// UTF-16 characters followed by the characters, with no terminator.
constexpr UINT kStringsPerBlock = 16;

} // namespace

std::wstring loadResourceString(HMODULE module, UINT id)
{
    const UINT block = id / kStringsPerBlock + 1;
    HRSRC resource =
        FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(block), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!resource) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* entry = static_cast<const WCHAR*>(loaded ? LockResource(loaded) : nullptr);
    if (!entry) {
        return {};
    }
    const WCHAR* end = entry + SizeofResource(module, resource) / sizeof(WCHAR);
    for (UINT index = id % kStringsPerBlock; index > 0 && entry < end; --index) {
        entry += 1 + *entry;
    }
    if (entry >= end || *entry == 0 || entry + 1 + *entry > end) {
        return {};
    }
    return std::wstring(entry + 1, *entry);
}

std::wstring loadResourceString(UINT id)
{
    CTesselModule& module = theModule();
    module.awaitResourceInstance();
    return loadResourceString(module.resourceHandle(), id);
}

} // namespace tessel
