#include "com/TesselModule.h"

#include "Tessel.h"

namespace tessel {

CTesselModule::CTesselModule() noexcept
{
    if (!InitializeCriticalSectionAndSpinCount(&factoryLock_, 0)) {
        initFailed_ = true;
    }
}

CTesselModule::~CTesselModule()
{
    if (!initFailed_) {
        DeleteCriticalSection(&factoryLock_);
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

bool CTesselModule::modulePath(wchar_t (&path)[MAX_PATH]) const
{
    const DWORD length = GetModuleFileNameW(moduleHandle_, path, MAX_PATH);
    return length > 0 && length < MAX_PATH;
}

namespace {

CTesselModule module;

} // namespace

CTesselModule& theModule()
{
    return module;
}

} // namespace tessel
