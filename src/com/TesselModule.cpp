#include "com/TesselModule.h"

#include "com/ModulePath.h"
#include "com/NoDestructor.h"

#include "Tessel.h"

#include <objbase.h>

#include <utility>

namespace tessel {

CTesselModule::CTesselModule() noexcept : resourceInstanceSet_(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
    if (!InitializeCriticalSectionAndSpinCount(&factoryLock_, 0)) {
        initFailed_ = true;
    }
}

void CTesselModule::releaseAtUnload() noexcept
{
    if (!initFailed_) {
        DeleteCriticalSection(&factoryLock_);
    }
    if (HANDLE const event = std::exchange(resourceInstanceSet_, nullptr)) {
        CloseHandle(event);
    }
}

void CTesselModule::beginSettingResourceInstance() noexcept
{
    // Reset before the thread is named: a waiter that sees the thread finds the event reset.
    if (resourceInstanceSet_) {
        ResetEvent(resourceInstanceSet_);
    }
    settingThread_.store(GetCurrentThreadId());
}

void CTesselModule::endSettingResourceInstance() noexcept
{
    settingThread_.store(0);
    if (resourceInstanceSet_) {
        SetEvent(resourceInstanceSet_);
    }
}

void CTesselModule::awaitResourceInstance() const noexcept
{
    const DWORD setter = settingThread_.load();
    if (setter == 0 || setter == GetCurrentThreadId() || !resourceInstanceSet_) {
        return;
    }
    // In a single-threaded apartment the wait serves the calls that COM brings: the sequence asks
    // the host's objects, which may live in this apartment.
    HANDLE event = resourceInstanceSet_;
    DWORD index = 0;
    if (CoWaitForMultipleHandles(0, INFINITE, 1, &event, &index) == CO_E_NOTINITIALIZED) {
        WaitForSingleObject(event, INFINITE);
    }
}

void CTesselModule::setModuleHandle(HMODULE module)
{
    moduleHandle_ = module;
    resourceHandle_ = module;
}

const GUID& CTesselModule::libid() const
{
    return LIBID_Tessel;
}

void CTesselModule::adoptResourceLibrary(HMODULE library) noexcept
{
    const HMODULE replaced = resourceHandle_.exchange(library, std::memory_order_acq_rel);
    if (!replaced || replaced == moduleHandle_) {
        return;
    }
    if (replaced == library) {
        // The same library loaded again: the reference that stays keeps it loaded.
        FreeLibrary(replaced);
        return;
    }
    AcquireSRWLockExclusive(&replacedLock_);
    for (HMODULE& slot : replaced_) {
        if (!slot) {
            slot = replaced;
            break;
        }
    }
    ReleaseSRWLockExclusive(&replacedLock_);
}

void CTesselModule::releaseResourceLibraries() noexcept
{
    const HMODULE current = resourceHandle_.exchange(moduleHandle_, std::memory_order_acq_rel);
    if (current && current != moduleHandle_) {
        FreeLibrary(current);
    }
    AcquireSRWLockExclusive(&replacedLock_);
    for (HMODULE& slot : replaced_) {
        if (HMODULE const library = std::exchange(slot, nullptr)) {
            FreeLibrary(library);
        }
    }
    ReleaseSRWLockExclusive(&replacedLock_);
}

std::optional<std::wstring> CTesselModule::modulePath() const
{
    return moduleFileName(moduleHandle_);
}

CTesselModule& theModule()
{
    // Never destroyed: at exit another thread may still hold the factory lock.
    static NoDestructor<CTesselModule> module;
    return *module;
}

} // namespace tessel
