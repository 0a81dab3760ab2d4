// Loads bin/Tessel.dll of an installed SDK by its path, as a host that does not register it
// would, creates the id map and the factory through the module's class objects, and prints
// what they answer, one line each:
//   version <file version of Tessel.dll>
//   markup <first markup id> <second markup id>
//   instance <first instance id>
//   user <GetUsername's answer is not empty: yes|no>
//   report <HRESULT of the map report of the empty map> <text|null>
//   unload <DllCanUnloadNow once everything is released>
// Exit status 0 when every call succeeded; 1 and a line on standard error otherwise.
#include "Tessel.h"

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();

int fail(const char* call, HRESULT hr)
{
    std::fprintf(stderr, "tessel_sdk_client: %s failed with 0x%08lX\n", call, static_cast<unsigned long>(hr));
    return 1;
}

template <class Function>
Function entryPoint(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

template <class Interface>
HRESULT create(GetClassObject getClassObject, REFCLSID clsid, REFIID iid, Interface** object)
{
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(object));
        factory->Release();
    }
    return hr;
}

std::wstring fileVersion(const wchar_t* path)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    std::vector<BYTE> data(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path, 0, size, data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length)) {
        return L"none";
    }
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS));
}

int run(const wchar_t* path)
{
    std::wprintf(L"version %ls\n", fileVersion(path).c_str());
    // Tessel.dll finds the runtime DLLs in its own folder.
    const HMODULE tessel = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!tessel) {
        return fail("LoadLibraryExW", HRESULT_FROM_WIN32(GetLastError()));
    }
    const auto getClassObject = entryPoint<GetClassObject>(tessel, "DllGetClassObject");
    const auto canUnloadNow = entryPoint<CanUnloadNow>(tessel, "DllCanUnloadNow");
    if (!getClassObject || !canUnloadNow) {
        return fail("GetProcAddress", E_NOINTERFACE);
    }
    IIdMap3* idMap = nullptr;
    HRESULT hr = create(getClassObject, CLSID_CIdMap, IID_IIdMap3, &idMap);
    if (FAILED(hr)) {
        return fail("creating the id map", hr);
    }
    MarkupId first = 0;
    MarkupId second = 0;
    BSTR instanceId = nullptr;
    BSTR report = nullptr;
    const char* call = "getNextMarkupId";
    hr = idMap->getNextMarkupId(&first);
    hr = SUCCEEDED(hr) ? idMap->getNextMarkupId(&second) : hr;
    if (SUCCEEDED(hr)) {
        call = "getNextInstanceId";
        hr = idMap->getNextInstanceId(&instanceId);
    }
    // The report of a map without metadata: E_FAIL and a null text, by the interface's contract.
    const HRESULT reported = SUCCEEDED(hr) ? idMap->getMetaDataMapText(&report) : S_OK;
    idMap->Release();
    if (FAILED(hr)) {
        return fail(call, hr);
    }
    std::wprintf(L"markup %ld %ld\ninstance %ls\nreport 0x%08lX %ls\n", static_cast<long>(first),
                 static_cast<long>(second), instanceId ? instanceId : L"", static_cast<unsigned long>(reported),
                 report ? L"text" : L"null");
    SysFreeString(instanceId);
    SysFreeString(report);

    IMetaDataFactory4* factory = nullptr;
    hr = create(getClassObject, CLSID_CMetaDataFactory, IID_IMetaDataFactory4, &factory);
    if (FAILED(hr)) {
        return fail("creating the factory", hr);
    }
    BSTR user = nullptr;
    hr = factory->GetUsername(&user);
    factory->Release();
    if (FAILED(hr)) {
        return fail("GetUsername", hr);
    }
    std::wprintf(L"user %ls\n", SysStringLen(user) != 0 ? L"yes" : L"no");
    SysFreeString(user);
    std::wprintf(L"unload %ls\n", canUnloadNow() == S_OK ? L"S_OK" : L"S_FALSE");
    FreeLibrary(tessel);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessel_sdk_client <path of bin\\Tessel.dll>\n");
        return 2;
    }
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(com)) {
        return fail("CoInitializeEx", com);
    }
    const int status = run(argv[1]);
    CoUninitialize();
    return status;
}
