#include "factory/UserName.h"

#include "factory/FactoryConstants.h"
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

// The way to the viewer utility as one thread found it. Class objects belong to the apartment
// that got them, so only that thread uses it.
struct UtilityRoute {
    DWORD thread = 0;
    RegistrationWatch watch;
    ComPtr<IClassFactory> classObject;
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

// The kept route when it is the calling thread's, taken out of the slot.
std::unique_ptr<UtilityRoute> takeRoute()
{
    const SlotGuard guard;
    if (!slot.route || slot.route->thread != GetCurrentThreadId()) {
        return nullptr;
    }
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

// The route through the registrations as they are now; null when the ProgID or its class cannot
// be had. The watch is armed first, so that a change during the lookup counts.
std::unique_ptr<UtilityRoute> lookUpRoute()
{
    auto route = std::make_unique<UtilityRoute>();
    route->thread = GetCurrentThreadId();
    route->watch.arm();
    CLSID utilityClass;
    if (FAILED(CLSIDFromProgID(factory::kViewerUtilityProgId, &utilityClass))) {
        return nullptr;
    }
    if (FAILED(CoGetClassObject(utilityClass, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&route->classObject))) ||
        !route->classObject) {
        return nullptr;
    }
    return route;
}

ComPtr<IOxViewerUtility> utilityThrough(UtilityRoute& route)
{
    ComPtr<IOxViewerUtility> utility;
    if (FAILED(route.classObject->CreateInstance(nullptr, IID_PPV_ARGS(&utility)))) {
        return nullptr;
    }
    return utility;
}

// A new viewer utility: through the kept route while the registrations stand and the creation
// succeeds, else through the route looked up again.
ComPtr<IOxViewerUtility> viewerUtility()
{
    if (std::unique_ptr<UtilityRoute> kept = takeRoute(); kept && !kept->watch.changed()) {
        if (ComPtr<IOxViewerUtility> utility = utilityThrough(*kept)) {
            keepRoute(std::move(kept));
            return utility;
        }
    }
    std::unique_ptr<UtilityRoute> route = lookUpRoute();
    if (!route) {
        return nullptr;
    }
    ComPtr<IOxViewerUtility> utility = utilityThrough(*route);
    if (utility) {
        keepRoute(std::move(route));
    }
    return utility;
}

} // namespace

ScopedBstr hostUserName(IOxQuiltworkViewer* viewer)
{
    const ComPtr<IOxViewerUtility> utility = viewerUtility();
    if (!utility) {
        return {};
    }
    ComPtr<IUnknown> handlerObject;
    if (FAILED(utility->serviceHandlerFor(viewer, &handlerObject)) || !handlerObject) {
        return {};
    }
    ComPtr<IOxServiceHandler> handler;
    if (FAILED(handlerObject.As(&handler))) {
        return {};
    }
    ScopedVariant answer;
    handler->RequestService(factory::kUserNameService, answer.receive());
    if (answer.type() != VT_BSTR) {
        return {};
    }
    return ScopedBstr(answer.get().bstrVal);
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
    // Released here, on the thread that found it, or not at all.
    const std::unique_ptr<UtilityRoute> route = takeRoute();
}

} // namespace tessel
