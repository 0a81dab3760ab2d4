#include "factory/UserName.h"

#include "factory/FactoryConstants.h"
#include "com/Apartment.h"
#include "com/HResult.h"
#include "com/NoDestructor.h"

#include <wrl/client.h>

#include <memory>
#include <utility>

namespace tessel {

using Microsoft::WRL::ComPtr;

namespace {

// The class registrations that the ProgID's lookup reads, both halves of what HKEY_CLASSES_ROOT
// shows, watched with everything below them.
const HKEY kClassRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
constexpr std::size_t kClassRootCount = 2;
constexpr wchar_t kClassesKey[] = L"Software\\Classes";
constexpr DWORD kRegistrationChanges = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

// Tells whether a class registration changed since it was armed. One that cannot be armed, or
// whose thread has ended (which ends the system's watch and signals it), counts as changed. The
// system signals the watch as it makes the change, but looking at the signal costs a round trip
// to the system's server under Wine, as much as a write otherwise takes; so the signal is looked
// at no more often than every kRecheckMilliseconds, and a change is seen by every write that
// starts that long after it, plus one step of the tick count (up to 16 ms).
constexpr ULONGLONG kRecheckMilliseconds = 25;

class RegistrationWatch {
public:
    void arm()
    {
        checkedAt_ = GetTickCount64();
        seenChanged_ = false;
        event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!event_.get()) {
            return;
        }
        bool watching = false;
        for (std::size_t i = 0; i < kClassRootCount; ++i) {
            keys_[i].reset();
            if (RegOpenKeyExW(kClassRoots[i], kClassesKey, 0, KEY_NOTIFY, keys_[i].receive()) != ERROR_SUCCESS) {
                continue;
            }
            if (RegNotifyChangeKeyValue(keys_[i].get(), TRUE, kRegistrationChanges, event_.get(), TRUE) !=
                ERROR_SUCCESS) {
                event_.reset();
                return;
            }
            watching = true;
        }
        if (!watching) {
            event_.reset();
        }
    }

    bool changed()
    {
        if (!event_.get() || seenChanged_) {
            return true;
        }
        const ULONGLONG now = GetTickCount64();
        if (now - checkedAt_ < kRecheckMilliseconds) {
            return false;
        }
        checkedAt_ = now;
        seenChanged_ = WaitForSingleObject(event_.get(), 0) != WAIT_TIMEOUT;
        return seenChanged_;
    }

private:
    ULONGLONG checkedAt_ = 0;
    bool seenChanged_ = false;
    ScopedHandle event_;
    ScopedHKey keys_[kClassRootCount];
};

// The way to the viewer utility: the class that its ProgID names, found through the registrations
// as they stood when the watch was armed. Only the class is kept, never its class object: what
// COM gives for the class changes without a registry change when the host registers or revokes a
// class object of its own for it in this process, so every use asks COM afresh. A class id
// belongs to no apartment, so any thread may use the route.
struct UtilityRoute {
    RegistrationWatch watch;
    CLSID utilityClass = CLSID_NULL;
};

// The kept route. Never destroyed, so that nothing of it runs when the process ends; the route is
// given back by releaseViewerUtilityRoute. No call out of the module is made under its lock: a
// route is taken out to be used and put back after.
struct RouteSlot {
    SRWLOCK lock = SRWLOCK_INIT;
    UtilityRoute* route = nullptr;
};
NoDestructor<RouteSlot> keptRoute;
RouteSlot& slot = *keptRoute;

class SlotGuard {
public:
    SlotGuard() { AcquireSRWLockExclusive(&slot.lock); }
    ~SlotGuard() { ReleaseSRWLockExclusive(&slot.lock); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;
};

// The kept route, taken out of the slot; null when none is kept or another thread is using it.
std::unique_ptr<UtilityRoute> takeRoute()
{
    const SlotGuard guard;
    return std::unique_ptr<UtilityRoute>(std::exchange(slot.route, nullptr));
}

// Keeps the route unless another is kept meanwhile, in which case this one goes, outside the lock.
void keepRoute(std::unique_ptr<UtilityRoute> route)
{
    const SlotGuard guard;
    if (!slot.route) {
        slot.route = route.release();
    }
}

// The failure of a step of the host path that ran out of memory, and S_OK for any other result:
// only running out of memory stops the path from falling back.
HRESULT memoryFailureOf(HRESULT result)
{
    return result == E_OUTOFMEMORY ? result : S_OK;
}

// The route through the registrations as they are now, in route; null when the ProgID names no
// class. The watch is armed first, so that a change during the lookup counts. E_OUTOFMEMORY when
// the lookup ran out of memory, S_OK otherwise.
HRESULT lookUpRoute(std::unique_ptr<UtilityRoute>& route)
{
    route = std::make_unique<UtilityRoute>();
    route->watch.arm();
    const HRESULT found = CLSIDFromProgID(factory::kViewerUtilityProgId, &route->utilityClass);
    if (FAILED(found)) {
        route.reset();
        return memoryFailureOf(found);
    }
    return S_OK;
}

// A new viewer utility of the route's class, made through the class object that COM gives for it
// now: one that the host registered in this process, else the registered server's. Null when it
// cannot be made; E_OUTOFMEMORY when that was for want of memory, S_OK otherwise.
HRESULT utilityThrough(const UtilityRoute& route, ComPtr<IOxViewerUtility>& utility)
{
    ComPtr<IClassFactory> classObject;
    HRESULT made = CoGetClassObject(route.utilityClass, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject));
    if (SUCCEEDED(made) && classObject) {
        made = classObject->CreateInstance(nullptr, IID_PPV_ARGS(&utility));
    }
    if (FAILED(made) || !utility) {
        utility.Reset();
        return memoryFailureOf(made);
    }
    return S_OK;
}

// A new viewer utility through the kept route while the registrations stand, else through the
// route looked up again; errors as utilityThrough.
HRESULT viewerUtility(ComPtr<IOxViewerUtility>& utility)
{
    std::unique_ptr<UtilityRoute> route = takeRoute();
    if (!route || route->watch.changed()) {
        TESSEL_RETURN_IF_FAILED(lookUpRoute(route));
        if (!route) {
            return S_OK;
        }
    }
    const HRESULT made = utilityThrough(*route, utility);
    keepRoute(std::move(route));
    return made;
}

} // namespace

HRESULT hostUserName(IOxQuiltworkViewer* viewer, ScopedBstr& name)
{
    name.reset();
    // A thread without an apartment of its own holds the multithreaded one for the scope, so that
    // the proxies made meanwhile outlive their calls; declared first, so that they go before it.
    const ApartmentForOwnCalls apartment;
    ComPtr<IOxViewerUtility> utility;
    TESSEL_RETURN_IF_FAILED(viewerUtility(utility));
    if (!utility) {
        return S_OK;
    }
    ComPtr<IUnknown> handlerObject;
    const HRESULT found = utility->serviceHandlerFor(viewer, &handlerObject);
    if (FAILED(found) || !handlerObject) {
        return memoryFailureOf(found);
    }
    ComPtr<IOxServiceHandler> handler;
    const HRESULT asked = handlerObject.As(&handler);
    if (FAILED(asked)) {
        return memoryFailureOf(asked);
    }
    ScopedVariant answer;
    const HRESULT answered = handler->RequestService(factory::kUserNameService, answer.receive());
    if (answer.type() != VT_BSTR) {
        return memoryFailureOf(answered);
    }
    name = ScopedBstr(answer.get().bstrVal);
    return S_OK;
}

ScopedBstr systemUserName()
{
    wchar_t name[factory::kUserNameBufferLength];
    DWORD length = factory::kUserNameBufferLength;
    if (!GetUserNameW(name, &length)) {
        return {};
    }
    return ScopedBstr(name);
}

void releaseViewerUtilityRoute() noexcept
{
    // Released here, on whatever thread: nothing of the route belongs to an apartment.
    const std::unique_ptr<UtilityRoute> route = takeRoute();
}

} // namespace tessel
