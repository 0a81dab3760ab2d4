// What this process's viewer answers to numbered service requests: the user
// name and the current locale resource library. Set by test programs through
// the exported functions; read by every service handler of OxCommon.
#pragma once

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

namespace oxcommon {

class HostServices {
public:
    static HostServices& instance();

    void setUserName(std::optional<std::wstring> name);
    std::optional<std::wstring> userName() const;

    void setLocaleLibrary(HMODULE library);
    HMODULE localeLibrary() const;

    // Called, outside the services' lock, each time the locale library is asked for.
    void setLocaleAskedHook(void (*hook)(void* context), void* context);
    void localeAsked() const;

private:
    HostServices() = default;

    mutable std::mutex mutex_;
    std::optional<std::wstring> userName_;
    HMODULE localeLibrary_ = nullptr;
    void (*localeAskedHook_)(void* context) = nullptr;
    void* localeAskedContext_ = nullptr;
};

} // namespace oxcommon
