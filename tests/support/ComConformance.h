// What COM asks of every object, checked the same way for every class of the
// module: QueryInterface answers one identity, is reflexive, symmetric and
// transitive, refuses what it must with a null pointer, and counts references;
// a call that fails leaves its out pointers null and its out VARIANTs empty.
// Out-parameters are seeded with garbage first, so that a check proves the
// call cleared them.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessel::test {

// Not an address anything lives at: what a conformance suite puts in an out pointer before a call.
inline void* const kGarbagePointer = reinterpret_cast<void*>(static_cast<ULONG_PTR>(0xdeadbeef));

// An out VARIANT seeded with garbage: a type with a payload, which the callee must not free.
inline VARIANT garbageVariant()
{
    VARIANT seeded;
    seeded.vt = VT_I4;
    seeded.lVal = 0x0badf00d;
    return seeded;
}

// The object answers each of `answered` and refuses each of `refused`, with the rules of identity
// and reference counting. Failures name the interface by its position in the lists.
void expectComIdentity(IUnknown* object, const std::vector<IID>& answered, const std::vector<IID>& refused);

// A call expected to fail, and the check that its out-parameters came back cleared.
struct FailingCall {
    const char* name;
    HRESULT expected;
    // Seeds the out-parameters with garbage, makes the call and answers its HRESULT.
    std::function<HRESULT()> call;
    // True when every out-parameter is null or VT_EMPTY.
    std::function<bool()> outsCleared;
};

// Runs each row and checks its answer and its out-parameters; a failing row is named.
void expectFailingCallsClearOuts(const std::vector<FailingCall>& calls);

} // namespace tessel::test
