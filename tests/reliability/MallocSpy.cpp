#include "MallocSpy.h"

#include <objbase.h>
#include <oleauto.h>

#include <cstdlib>

namespace tessel::test {

MallocSpy& MallocSpy::instance()
{
    static MallocSpy* const spy = [] {
        auto* registered = new MallocSpy();
        if (FAILED(CoRegisterMallocSpy(registered))) {
            std::abort();
        }
        // Wine's allocator makes its table of spied blocks at the first spied allocation and,
        // until then, reads through a null table when asked a block's size (as SysFreeString
        // asks): one allocation at once makes the table.
        CoTaskMemFree(CoTaskMemAlloc(1));
        return registered;
    }();
    return *spy;
}

bool MallocSpy::seesBstrs()
{
    const long before = allocations_.load();
    SysFreeString(SysAllocString(L"spied"));
    return allocations_ > before;
}

void MallocSpy::failAfter(long n, DWORD thread)
{
    countdown_.arm(n, thread);
}

STDMETHODIMP MallocSpy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) {
        return E_POINTER;
    }
    if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_IMallocSpy)) {
        *ppv = static_cast<IMallocSpy*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// A request of zero bytes cannot be refused by the spy.
STDMETHODIMP_(SIZE_T) MallocSpy::PreAlloc(SIZE_T request)
{
    ++allocations_;
    return request != 0 && countdown_.refuseNext() ? 0 : request;
}

STDMETHODIMP_(void*) MallocSpy::PostAlloc(void* actual)
{
    if (actual) {
        ++live_;
    }
    return actual;
}

STDMETHODIMP_(void*) MallocSpy::PreFree(void* request, BOOL spied)
{
    if (request && spied) {
        --live_;
    }
    return request;
}

// A reallocation takes the old block out of the spied ones, even when it is
// refused, and makes a new one; a size of zero only frees.
STDMETHODIMP_(SIZE_T) MallocSpy::PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL spied)
{
    *newRequest = request;
    if (request && spied) {
        --live_;
    }
    if (size == 0) {
        return 0;
    }
    ++allocations_;
    return countdown_.refuseNext() ? 0 : size;
}

STDMETHODIMP_(void*) MallocSpy::PostRealloc(void* actual, BOOL)
{
    if (actual) {
        ++live_;
    }
    return actual;
}

} // namespace tessel::test
