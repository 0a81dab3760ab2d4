// A host as an installed Tessel meets it: creates the factory and the id map by their ProgIDs,
// each by the versioned and the version-independent one, and checks that COM loaded
// Tessel.dll from the folder given. Exit status 0 when all of it holds; otherwise 1, with a
// line on standard error.
//   installer_client <folder of the installed Tessel.dll>
#include "Tessel.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int fail(const wchar_t* what, HRESULT hr)
{
    std::fwprintf(stderr, L"installer_client: %ls (0x%08lX)\n", what, static_cast<unsigned long>(hr));
    return 1;
}

template <class Interface>
HRESULT create(const wchar_t* progId, REFIID iid, Interface** object)
{
    CLSID clsid;
    const HRESULT hr = CLSIDFromProgID(progId, &clsid);
    return FAILED(hr) ? hr
                      : CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(object));
}

int run(const std::wstring& folder)
{
    for (const wchar_t* progId : {L"Tessel.IdMap.1", L"Tessel.IdMap"}) {
        IIdMap3* idMap = nullptr;
        HRESULT hr = create(progId, IID_IIdMap3, &idMap);
        if (FAILED(hr)) {
            return fail(progId, hr);
        }
        MarkupId id = 0;
        hr = idMap->getNextMarkupId(&id);
        idMap->Release();
        if (hr != S_OK || id != 1) {
            return fail(L"getNextMarkupId of a new id map", hr);
        }
    }
    for (const wchar_t* progId : {L"Tessel.MetaDataFactory.1", L"Tessel.MetaDataFactory"}) {
        IMetaDataFactory4* factory = nullptr;
        HRESULT hr = create(progId, IID_IMetaDataFactory4, &factory);
        if (FAILED(hr)) {
            return fail(progId, hr);
        }
        BSTR user = nullptr;
        hr = factory->GetUsername(&user);
        factory->Release();
        SysFreeString(user);
        if (hr != S_OK) {
            return fail(L"GetUsername", hr);
        }
    }
    wchar_t path[MAX_PATH] = {};
    const HMODULE tessel = GetModuleHandleW(L"Tessel.dll");
    if (!tessel || GetModuleFileNameW(tessel, path, MAX_PATH) == 0) {
        return fail(L"Tessel.dll is not loaded", E_FAIL);
    }
    const std::wstring expected = folder + L"\\Tessel.dll";
    if (_wcsicmp(path, expected.c_str()) != 0) {
        std::fwprintf(stderr, L"installer_client: Tessel.dll was loaded from %ls, not from %ls\n", path,
                      expected.c_str());
        return 1;
    }
    std::wprintf(L"installer_client: factory and id map created from %ls\n", path);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: installer_client <folder of the installed Tessel.dll>\n");
        return 2;
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) {
        return fail(L"CoInitializeEx", com);
    }
    const int status = run(argv[1]);
    CoUninitialize();
    return status;
}
