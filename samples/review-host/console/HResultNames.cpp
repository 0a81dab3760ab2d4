// HRESULTs by symbolic name and hex code.
#include "console/HResultNames.h"

#include <olectl.h>
#include <winerror.h>

#include <cstdio>
#include <iterator>

namespace demo {

namespace {

// Turns an HRESULT into text a person can read. Macros fill a constant table that pairs a code
// with its spelling in source; hresultName searches that table, and describeHresult sets the name
// it finds before the hex digits. A code missing from the table gives an empty name and still
// prints with its digits, so extending the output means adding a table entry only.
struct NamedResult {
    HRESULT result;
    std::wstring_view name;
};

// clang-format off
#define DEMO_NAMED(code) NamedResult{static_cast<HRESULT>(code), L"" #code}
// The # operator takes the argument as spelled, so the text keeps ERROR_FILE_NOT_FOUND while
// HRESULT_FROM_WIN32 turns its value 2 into 0x80070002.
#define DEMO_NAMED_WIN32(code) NamedResult{HRESULT_FROM_WIN32(code), L"HRESULT_FROM_WIN32(" L"" #code L")"}
// clang-format on

// What Tessel, COM and the loader answer to a host.
const NamedResult kNames[] = {
    DEMO_NAMED(S_OK),
    DEMO_NAMED(S_FALSE),
    DEMO_NAMED(E_NOTIMPL),
    DEMO_NAMED(E_NOINTERFACE),
    DEMO_NAMED(E_POINTER),
    DEMO_NAMED(E_ABORT),
    DEMO_NAMED(E_FAIL),
    DEMO_NAMED(E_UNEXPECTED),
    DEMO_NAMED(E_ACCESSDENIED),
    DEMO_NAMED(E_HANDLE),
    DEMO_NAMED(E_OUTOFMEMORY),
    DEMO_NAMED(E_INVALIDARG),
    DEMO_NAMED(CLASS_E_NOAGGREGATION),
    DEMO_NAMED(CLASS_E_CLASSNOTAVAILABLE),
    DEMO_NAMED(REGDB_E_CLASSNOTREG),
    DEMO_NAMED(REGDB_E_READREGDB),
    DEMO_NAMED(CO_E_NOTINITIALIZED),
    DEMO_NAMED(CO_E_CLASSSTRING),
    DEMO_NAMED(CO_E_DLLNOTFOUND),
    DEMO_NAMED(CO_E_ERRORINDLL),
    DEMO_NAMED(DISP_E_TYPEMISMATCH),
    DEMO_NAMED(DISP_E_BADVARTYPE),
    DEMO_NAMED_WIN32(ERROR_FILE_NOT_FOUND),
    DEMO_NAMED_WIN32(ERROR_PATH_NOT_FOUND),
    DEMO_NAMED_WIN32(ERROR_INVALID_NAME),
    DEMO_NAMED_WIN32(ERROR_SHARING_VIOLATION),
    DEMO_NAMED_WIN32(ERROR_LOCK_VIOLATION),
    DEMO_NAMED_WIN32(ERROR_FILENAME_EXCED_RANGE),
    DEMO_NAMED_WIN32(ERROR_DISK_FULL),
    DEMO_NAMED_WIN32(ERROR_WRITE_PROTECT),
    DEMO_NAMED_WIN32(ERROR_DIRECTORY),
    DEMO_NAMED_WIN32(ERROR_MOD_NOT_FOUND),
};

#undef DEMO_NAMED
#undef DEMO_NAMED_WIN32

} // namespace

std::wstring_view hresultName(HRESULT result)
{
    for (const NamedResult& named : kNames) {
        if (named.result == result) {
            // The view points into a string literal, so callers may keep it for the life of the
            // program.
            return named.name;
        }
    }
    return {};
}

std::wstring describeHresult(HRESULT result)
{
    wchar_t hex[16];
    // The prefix, eight digits and terminator take 11 of the 16 characters.
    std::swprintf(hex, std::size(hex), L"0x%08lX", static_cast<unsigned long>(result));
    const std::wstring_view name = hresultName(result);
    if (name.empty()) {
        return std::wstring(L"HRESULT ") + hex;
    }
    return std::wstring(name) + L" (" + hex + L")";
}

} // namespace demo
