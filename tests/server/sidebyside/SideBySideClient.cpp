// A client of Tessel.dll as a host of one architecture is: it creates the factory and the id
// map by ProgID and checks that what COM gave it is the Tessel.dll of its own architecture,
// the one beside it, and that the registered type library is that file too.
//   side_by_side_client.exe registered | unregistered | gone
// registered: both classes are created and work; unregistered: neither class can be created
// (its ProgIDs may still be there, kept for the other architecture's module); gone: not even
// the ProgIDs are known. Exit code 0 when the expectation holds, 1 otherwise.
#include "Tessel.h"

#include <oleauto.h>
#include <windows.h>
#include <wrl/client.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using Microsoft::WRL::ComPtr;

#ifdef _WIN64
constexpr wchar_t kArchitecture[] = L"x64";
#else
constexpr wchar_t kArchitecture[] = L"x86";
#endif

constexpr const wchar_t* kProgIds[] = {L"Tessel.MetaDataFactory.1", L"Tessel.IdMap.1"};

struct BstrFree {
    void operator()(BSTR text) const { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrFree>;

class Apartment {
public:
    Apartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~Apartment()
    {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

int failed(const wchar_t* what, HRESULT result)
{
    std::fwprintf(stderr, L"%ls client: %ls (0x%08lX)\n", kArchitecture, what, static_cast<unsigned long>(result));
    return 1;
}

std::wstring beside(const wchar_t* file)
{
    wchar_t name[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    const std::wstring program(name, length);
    return program.substr(0, program.find_last_of(L'\\') + 1) + file;
}

bool samePath(const std::wstring& left, const wchar_t* right)
{
    return CompareStringOrdinal(left.c_str(), -1, right, -1, TRUE) == CSTR_EQUAL;
}

// The x86 client must run as a 32-bit program on the 64-bit system, or nothing is side by side.
bool runsOnItsArchitecture()
{
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

int expectRegistered()
{
    const std::wstring ownTessel = beside(L"Tessel.dll");
    CLSID factoryClass;
    CLSID mapClass;
    HRESULT result = CLSIDFromProgID(kProgIds[0], &factoryClass);
    if (FAILED(result)) {
        return failed(L"CLSIDFromProgID of the factory failed", result);
    }
    result = CLSIDFromProgID(kProgIds[1], &mapClass);
    if (FAILED(result)) {
        return failed(L"CLSIDFromProgID of the id map failed", result);
    }
    ComPtr<IMetaDataFactory2> factory;
    result = CoCreateInstance(factoryClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(result)) {
        return failed(L"creating the factory failed", result);
    }
    ComPtr<IIdMap2> map;
    result = CoCreateInstance(mapClass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&map));
    if (FAILED(result)) {
        return failed(L"creating the id map failed", result);
    }
    MarkupId first = 0;
    result = map->getNextMarkupId(&first);
    if (result != S_OK || first != 1) {
        return failed(L"the id map's first markup id is not 1", result);
    }

    wchar_t loaded[MAX_PATH] = {};
    const HMODULE module = GetModuleHandleW(L"Tessel.dll");
    if (!module || !GetModuleFileNameW(module, loaded, MAX_PATH) || !samePath(ownTessel, loaded)) {
        std::fwprintf(stderr, L"%ls client: COM loaded \"%ls\", not \"%ls\"\n", kArchitecture, loaded,
                      ownTessel.c_str());
        return 1;
    }
    BSTR registered = nullptr;
    result = QueryPathOfRegTypeLib(LIBID_Tessel, 1, 0, 1033, &registered);
    const Bstr libraryPath(registered);
    if (FAILED(result)) {
        return failed(L"the type library is not registered", result);
    }
    if (!samePath(ownTessel, libraryPath.get())) {
        std::fwprintf(stderr, L"%ls client: the type library is registered as \"%ls\", not \"%ls\"\n", kArchitecture,
                      libraryPath.get(), ownTessel.c_str());
        return 1;
    }
    std::fwprintf(stdout, L"%ls client: both classes from %ls\n", kArchitecture, loaded);
    return 0;
}

int expectUnregistered(bool progIdsGone)
{
    for (const wchar_t* progId : kProgIds) {
        CLSID clsid;
        HRESULT result = CLSIDFromProgID(progId, &clsid);
        if (SUCCEEDED(result) && progIdsGone) {
            std::fwprintf(stderr, L"%ls client: the ProgID %ls is still registered\n", kArchitecture, progId);
            return 1;
        }
        if (FAILED(result)) {
            continue;
        }
        ComPtr<IUnknown> object;
        result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object));
        if (SUCCEEDED(result)) {
            std::fwprintf(stderr, L"%ls client: %ls can still be created\n", kArchitecture, progId);
            return 1;
        }
    }
    std::fwprintf(stdout, L"%ls client: no class of Tessel.dll is registered for it\n", kArchitecture);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring expected = argc == 2 ? argv[1] : L"";
    if (expected != L"registered" && expected != L"unregistered" && expected != L"gone") {
        std::fwprintf(stderr, L"usage: side_by_side_client registered|unregistered|gone\n");
        return 2;
    }
    if (!runsOnItsArchitecture()) {
        std::fwprintf(stderr, L"%ls client: not running under WOW64 on a 64-bit system\n", kArchitecture);
        return 1;
    }
    const Apartment apartment;
    if (FAILED(apartment.result())) {
        return failed(L"CoInitializeEx failed", apartment.result());
    }
    return expected == L"registered" ? expectRegistered() : expectUnregistered(expected == L"gone");
}
