/*
 * Keeps the answers in one process-wide object behind a mutex, so one thread may set them while
 * another reads them. The getters return copies taken under the lock.
 */
#include "HostServices.h"

#include <utility>

namespace oxcommon {

HostServices& HostServices::instance()
{
    static HostServices services;
    return services;
}

void HostServices::setUserName(std::optional<std::wstring> name)
{
    const std::lock_guard guard(mutex_);
    userName_ = std::move(name);
}

std::optional<std::wstring> HostServices::userName() const
{
    const std::lock_guard guard(mutex_);
    return userName_;
}

void HostServices::setLocaleLibrary(HMODULE library)
{
    const std::lock_guard guard(mutex_);
    localeLibrary_ = library;
}

HMODULE HostServices::localeLibrary() const
{
    const std::lock_guard guard(mutex_);
    return localeLibrary_;
}

void HostServices::setLocaleAskedHook(void (*hook)(void* context), void* context)
{
    const std::lock_guard guard(mutex_);
    localeAskedHook_ = hook;
    localeAskedContext_ = context;
}

void HostServices::localeAsked() const
{
    // Hook and context are copied as a pair under the lock and used after it is released: a hook
    // that calls a setter here would otherwise lock the non-recursive mutex twice.
    void (*hook)(void* context) = nullptr;
    void* context = nullptr;
    {
        const std::lock_guard guard(mutex_);
        hook = localeAskedHook_;
        context = localeAskedContext_;
    }
    if (hook) {
        hook(context);
    }
}

} // namespace oxcommon
