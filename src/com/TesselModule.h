// The module object of Tessel.dll: its handles, the lock count that decides
// whether the DLL may be unloaded, and the lock that serializes the creation
// of class factories.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

namespace tessel {

class CTesselModule {
public:
    CTesselModule() noexcept;
    // At unload by FreeLibrary, the last step: deletes the factory lock.
    void releaseAtUnload() noexcept;
    CTesselModule(const CTesselModule&) = delete;
    CTesselModule& operator=(const CTesselModule&) = delete;

    HMODULE moduleHandle() const { return moduleHandle_; }
    void setModuleHandle(HMODULE module);
    // The module in which localized strings are looked up; the DLL itself until
    // a locale resource library takes its place.
    // Read on any thread, while the first use may be setting it on another.
    HMODULE resourceHandle() const { return resourceHandle_.load(std::memory_order_acquire); }
    void setResourceHandle(HMODULE module) { resourceHandle_.store(module, std::memory_order_release); }
    // Makes a locale library that the module loaded its resource library, taking over its
    // reference. The library it replaces is not freed: another thread may be copying a string out
    // of it right now. It stays loaded until releaseResourceLibraries.
    void adoptResourceLibrary(HMODULE library) noexcept;
    // At unload by FreeLibrary: the DLL itself becomes the resource module again, and the
    // resource library and every one it replaced are freed.
    void releaseResourceLibraries() noexcept;

    // The first use sets the resource instance on the thread that makes it, after the DLL was
    // loaded. A string asked for meanwhile on another thread waits until the sequence has ended
    // (awaitResourceInstance), as it would have waited for the loader had the sequence run at
    // load: a report or a history line made in between would lack its texts or show them in a
    // language the host does not. The thread that runs the sequence does not wait.
    void beginSettingResourceInstance() noexcept;
    void endSettingResourceInstance() noexcept;
    void awaitResourceInstance() const noexcept;

    LONG lock() { return ++lockCount_; }
    LONG unlock() { return --lockCount_; }
    LONG lockCount() const { return lockCount_.load(); }

    const GUID& libid() const;
    bool initFailed() const { return initFailed_; }
    CRITICAL_SECTION& factoryLock() { return factoryLock_; }

    // Full path of the DLL file (moduleFileName's rule).
    std::optional<std::wstring> modulePath() const;

private:
    HMODULE moduleHandle_ = nullptr;
    std::atomic<HMODULE> resourceHandle_{nullptr};
    // The resource libraries replaced since the module was loaded. The attach sequence replaces
    // one at most once; a library beyond the last slot stays loaded for the life of the process.
    SRWLOCK replacedLock_ = SRWLOCK_INIT;
    HMODULE replaced_[4] = {};
    // The thread that runs the sequence setting the resource instance; none when none does.
    std::atomic<DWORD> settingThread_{0};
    // Set, manual reset, while no sequence runs; made with the module object, closed at unload.
    HANDLE resourceInstanceSet_ = nullptr;
    std::atomic<LONG> lockCount_{0};
    CRITICAL_SECTION factoryLock_{};
    bool initFailed_ = false;
};

CTesselModule& theModule();

// Holds one lock on the module for as long as it lives.
class ModuleLock {
public:
    ModuleLock() { theModule().lock(); }
    ~ModuleLock() { theModule().unlock(); }
    ModuleLock(const ModuleLock&) = delete;
    ModuleLock& operator=(const ModuleLock&) = delete;
};

class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~CriticalSectionGuard() { LeaveCriticalSection(&section_); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CRITICAL_SECTION& section_;
};

} // namespace tessel
