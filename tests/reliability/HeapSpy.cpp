#include "HeapSpy.h"

#include "FailureCountdown.h"
#include "TesselLibrary.h"

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

namespace tessel::test {

namespace {

std::atomic<long> allocations{0};
FailureCountdown countdown;

bool refuseNext()
{
    ++allocations;
    return countdown.refuseNext();
}

// The runtime's own operators, reached through the test program's imports of them.
void* plainNew(std::size_t size)
{
    if (refuseNext()) {
        throw std::bad_alloc();
    }
    return ::operator new(size);
}

void* arrayNew(std::size_t size)
{
    if (refuseNext()) {
        throw std::bad_alloc();
    }
    return ::operator new[](size);
}

void* plainNewNothrow(std::size_t size, const std::nothrow_t& tag) noexcept
{
    return refuseNext() ? nullptr : ::operator new(size, tag);
}

void* arrayNewNothrow(std::size_t size, const std::nothrow_t& tag) noexcept
{
    return refuseNext() ? nullptr : ::operator new[](size, tag);
}

struct Redirection {
    const char* name;
    void* to;
};

#ifdef _WIN64
// The mangled names contain the type of size_t: y for unsigned long long here, j for unsigned int
// in the 32-bit table. A name of the wrong width would match no import.
const Redirection kRedirections[] = {
    {"_Znwy", reinterpret_cast<void*>(&plainNew)},
    {"_Znay", reinterpret_cast<void*>(&arrayNew)},
    {"_ZnwyRKSt9nothrow_t", reinterpret_cast<void*>(&plainNewNothrow)},
    {"_ZnayRKSt9nothrow_t", reinterpret_cast<void*>(&arrayNewNothrow)},
};
#else
const Redirection kRedirections[] = {
    {"_Znwj", reinterpret_cast<void*>(&plainNew)},
    {"_Znaj", reinterpret_cast<void*>(&arrayNew)},
    {"_ZnwjRKSt9nothrow_t", reinterpret_cast<void*>(&plainNewNothrow)},
    {"_ZnajRKSt9nothrow_t", reinterpret_cast<void*>(&arrayNewNothrow)},
};
#endif

// Points every import of the module that is named in kRedirections at its stand-in; answers
// how many entries were changed.
int redirect(HMODULE module)
{
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return 0;
    }
    int changed = 0;
    for (auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        // Without the separate name table there is nothing to compare: the loader has overwritten
        // the other one with addresses.
        if (descriptor->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Redirection& redirection : kRedirections) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), redirection.name) != 0) {
                    continue;
                }
                DWORD previous = 0;
                // Import slots may lie in read-only pages, so the slot is made writable for the
                // store and then gets its old protection back. The second call also needs a valid
                // pointer for the previous value, or it fails.
                if (VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE, &previous)) {
                    slots->u1.Function = reinterpret_cast<ULONG_PTR>(redirection.to);
                    VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), previous, &previous);
                    ++changed;
                }
            }
        }
    }
    return changed;
}

} // namespace

HeapSpy& HeapSpy::instance()
{
    static HeapSpy spy;
    return spy;
}

HeapSpy::HeapSpy()
{
    // The Tessel.dll of the process: the one loaded already, else the one beside the program.
    const HMODULE tessel = GetModuleHandleW(L"Tessel.dll");
    installed_ = redirect(tessel ? tessel : TesselLibrary::instance().handle()) > 0;
    // The toolkit's libraries allocate the record's texts and properties for Tessel.dll.
    for (const wchar_t* toolkit : {L"kvxcore_wt.1.6.0.dll", L"kvxtk_wt.7.6.0.dll", L"kvxapp_wt.1.6.0.dll"}) {
        if (HMODULE module = GetModuleHandleW(toolkit)) {
            redirect(module);
        }
    }
}

long HeapSpy::allocations() const
{
    // Qualified because the member function's own name hides the counter.
    return tessel::test::allocations.load();
}

void HeapSpy::failAfter(long n, DWORD thread)
{
    countdown.arm(n, thread);
}

long HeapSpy::refused() const
{
    return countdown.refused();
}

} // namespace tessel::test
