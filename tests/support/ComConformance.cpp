/*
 * Checks COM rules by comparing reference counts and identity pointers around calls. The identity
 * check takes a baseline count, keeps one reference per answered interface while the count climbs,
 * drops them all, then queries between the answered interfaces and tries the refused ones,
 * expecting the baseline again at the end. The check of failing calls works on rows of callbacks
 * and needs no object of its own.
 */
#include "ComConformance.h"

#include <wrl/client.h>

namespace tessel::test {

using Microsoft::WRL::ComPtr;

namespace {

// The reference count as AddRef and Release report it.
ULONG countOf(IUnknown* object)
{
    // The pair leaves the count unchanged and Release returns it: an object holding 3 references
    // goes to 4 and answers 3.
    object->AddRef();
    return object->Release();
}

// The result is for comparison only: the ComPtr gives its reference back on return, so the
// caller's reference to the object must keep it alive.
IUnknown* identityOf(IUnknown* object)
{
    ComPtr<IUnknown> identity;
    EXPECT_EQ(S_OK, object->QueryInterface(IID_PPV_ARGS(&identity)));
    return identity.Get();
}

} // namespace

void expectComIdentity(IUnknown* object, const std::vector<IID>& answered, const std::vector<IID>& refused)
{
    ASSERT_NE(nullptr, object);
    IUnknown* const identity = identityOf(object);
    const ULONG before = countOf(object);
    EXPECT_EQ(before + 1, object->AddRef()) << "AddRef counts";
    EXPECT_EQ(before, object->Release()) << "Release counts";

    std::vector<ComPtr<IUnknown>> interfaces;
    for (std::size_t index = 0; index < answered.size(); ++index) {
        SCOPED_TRACE("answered interface #" + std::to_string(index));
        void* pointer = kGarbagePointer;
        ASSERT_EQ(S_OK, object->QueryInterface(answered[index], &pointer));
        ASSERT_NE(nullptr, pointer);
        // The platform's ComPtr::Attach adds a reference, so the one handed out is given back here.
        const ComPtr<IUnknown> itself(static_cast<IUnknown*>(pointer));
        itself->Release();
        // The 1 is the reference held by `itself`: with a baseline of 1 and two interfaces already
        // kept, the count must be 4.
        EXPECT_EQ(before + 1 + interfaces.size(), countOf(object)) << "each interface handed out holds one reference";
        EXPECT_EQ(identity, identityOf(itself.Get())) << "one identity";
        void* again = nullptr;
        EXPECT_EQ(S_OK, itself->QueryInterface(answered[index], &again)) << "reflexive";
        if (again) {
            static_cast<IUnknown*>(again)->Release();
        }
        interfaces.push_back(itself);
    }
    interfaces.clear();
    EXPECT_EQ(before, countOf(object)) << "every reference handed out came back";

    // Symmetric and transitive: from each answered interface, every other one is reached.
    for (std::size_t from = 0; from < answered.size(); ++from) {
        ComPtr<IUnknown> start;
        ASSERT_EQ(S_OK, object->QueryInterface(answered[from], reinterpret_cast<void**>(start.GetAddressOf())));
        for (std::size_t to = 0; to < answered.size(); ++to) {
            SCOPED_TRACE("from #" + std::to_string(from) + " to #" + std::to_string(to));
            ComPtr<IUnknown> reached;
            EXPECT_EQ(S_OK, start->QueryInterface(answered[to], reinterpret_cast<void**>(reached.GetAddressOf())));
        }
    }

    for (std::size_t index = 0; index < refused.size(); ++index) {
        SCOPED_TRACE("refused interface #" + std::to_string(index));
        void* pointer = kGarbagePointer;
        EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(refused[index], &pointer));
        EXPECT_EQ(nullptr, pointer) << "a refusal clears the out pointer";
    }
    // A null out pointer must be refused without adding a reference, which the count below would
    // reveal.
    EXPECT_EQ(E_POINTER, object->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(before, countOf(object));
}

void expectFailingCallsClearOuts(const std::vector<FailingCall>& calls)
{
    for (const FailingCall& row : calls) {
        SCOPED_TRACE(row.name);
        // The call must run first, since it seeds and then fills the out-parameters that
        // outsCleared inspects.
        EXPECT_EQ(row.expected, row.call());
        EXPECT_TRUE(row.outsCleared()) << "an out-parameter kept what it held before the call";
    }
}

} // namespace tessel::test
