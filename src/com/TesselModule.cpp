#include "com/TesselModule.h"

namespace tessel {

namespace {

// The type library and the AppID share one GUID.
constexpr GUID kLibid = {0x9D4C2F17, 0xE86A, 0x4B03, {0xA7, 0xD9, 0x52, 0xF1, 0xC0, 0xB8, 0x3E, 0x6A}};

} // namespace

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
    return kLibid;
}

const GUID& CTesselModule::appid() const
{
    return kLibid;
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
