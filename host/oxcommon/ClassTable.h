// The classes that OxCommon.dll serves, for its class objects and its registration.
#pragma once

#include <windows.h>

#include <span>

namespace oxcommon {

struct ClassEntry {
    const GUID* clsid;
    const wchar_t* progId;
    const wchar_t* description;
    HRESULT (*createFactory)(REFIID riid, void** ppv);
};

std::span<const ClassEntry> classTable();

} // namespace oxcommon
