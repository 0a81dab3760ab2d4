// The heap spy: Tessel.dll's imports of operator new (single and array, plain
// and nothrow) from the C++ runtime are pointed at counting stand-ins that pass
// each request on, or refuse a chosen one as an exhausted heap does (throwing
// std::bad_alloc, or answering null for the nothrow forms). Only Tessel.dll's
// own allocations are spied; the test program, the toolkit and the host keep
// the runtime's operator new. Installed once for the process.
#pragma once

#include <windows.h>

namespace tessel::test {

class HeapSpy {
public:
    // The spy, installed at the first call in the Tessel.dll loaded then (else the one beside the
    // program) and the toolkit libraries loaded then; false from installed() when Tessel.dll
    // imports no operator new to redirect.
    static HeapSpy& instance();
    bool installed() const { return installed_; }

    // Allocations that Tessel.dll requested since installation.
    long allocations() const;

    // The n-th allocation from now fails (1 for the next one); 0 lets every one succeed. With a
    // thread id only that thread's allocations count towards n.
    void failAfter(long n, DWORD thread = 0);
    // Allocations refused since the last failAfter.
    long refused() const;

private:
    HeapSpy();

    bool installed_ = false;
};

// Fails the n-th heap allocation of Tessel.dll from its construction on, for its lifetime.
class HeapFailure {
public:
    explicit HeapFailure(long n, DWORD thread = 0) { HeapSpy::instance().failAfter(n, thread); }
    ~HeapFailure() { HeapSpy::instance().failAfter(0); }
    HeapFailure(const HeapFailure&) = delete;
    HeapFailure& operator=(const HeapFailure&) = delete;

    bool happened() const { return HeapSpy::instance().refused() > 0; }
};

} // namespace tessel::test
