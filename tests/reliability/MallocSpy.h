// The process's task-memory spy: counts the allocations made through COM's task
// allocator and those still live, and makes a chosen allocation fail. With
// OANOCACHE=1 in the environment every BSTR and SAFEARRAY goes through that
// allocator too, so the counts cover them. Registered once for the process, while no other
// thread uses task memory: COM's allocator checks for a spy before and after an allocation
// without a lock, so one registered meanwhile meets an allocation half-spied.
#pragma once

#include "FailureCountdown.h"

#include <objidl.h>

#include <atomic>

namespace tessel::test {

class MallocSpy final : public IMallocSpy {
public:
    // The spy, registered at the first call.
    static MallocSpy& instance();

    // Whether BSTRs reach the spy, as they do only with OANOCACHE=1 in the environment.
    bool seesBstrs();

    // Allocations made since registration, and the spied blocks not yet freed.
    long allocations() const { return allocations_; }
    long live() const { return live_; }

    // The n-th allocation from now fails (1 for the next one); 0 lets every one succeed. With a
    // thread id only that thread's allocations count towards n, so that a program of several
    // threads knows which call met the failure.
    void failAfter(long n, DWORD thread = 0);
    // Allocations refused since the last failAfter.
    long refused() const { return countdown_.refused(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T request) override;
    STDMETHODIMP_(void*) PostAlloc(void* actual) override;
    STDMETHODIMP_(void*) PreFree(void* request, BOOL spied) override;
    STDMETHODIMP_(void) PostFree(BOOL) override {}
    STDMETHODIMP_(SIZE_T) PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL spied) override;
    STDMETHODIMP_(void*) PostRealloc(void* actual, BOOL) override;
    STDMETHODIMP_(void*) PreGetSize(void* request, BOOL) override { return request; }
    STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    STDMETHODIMP_(void*) PreDidAlloc(void* request, BOOL) override { return request; }
    STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    STDMETHODIMP_(void) PreHeapMinimize() override {}
    STDMETHODIMP_(void) PostHeapMinimize() override {}

private:
    MallocSpy() = default;

    std::atomic<long> allocations_{0};
    std::atomic<long> live_{0};
    FailureCountdown countdown_;
};

// Fails the n-th task allocation from its construction on, for its lifetime.
class AllocationFailure {
public:
    explicit AllocationFailure(long n, DWORD thread = 0) { MallocSpy::instance().failAfter(n, thread); }
    ~AllocationFailure() { MallocSpy::instance().failAfter(0); }
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Whether the chosen allocation came and was refused.
    bool happened() const { return MallocSpy::instance().refused() > 0; }
};

} // namespace tessel::test
