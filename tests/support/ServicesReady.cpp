// Waits until Wine's service manager has started the services of the prefix: every service that
// starts with the system running, none still starting. The test command runs it before the
// tests. Wine's start-up of a prefix hands control back while the service manager is still
// starting those services, and each process that Wine starts writes the user locale of its own
// environment (LC_ALL ...) into the prefix's registry, where every program reads its formats: a
// service that started during a test run under another locale gave that test the service's
// formats. The drivers that the device manager starts once it runs are no service that starts
// with the system, so the services count as started once, besides, the running ones have stayed
// the same for a while. Prints how long it waited, or which service did not start.
//   wine-services-ready [SECONDS]   (default: 120)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

struct ServiceHandleCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceHandleCloser>;

constexpr DWORD kPauseMs = 100;
constexpr ULONGLONG kSettledMs = 3000;

struct Service {
    std::wstring name;
    DWORD state = 0;
    DWORD startType = SERVICE_DEMAND_START;
};

std::vector<Service> services(SC_HANDLE manager)
{
    std::vector<Service> found;
    std::vector<BYTE> buffer(64 * 1024);
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    for (;;) {
        const BOOL done = EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32 | SERVICE_DRIVER,
                                                SERVICE_STATE_ALL, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                &needed, &count, &resume, nullptr);
        if (!done && GetLastError() != ERROR_MORE_DATA) {
            return found;
        }
        const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD index = 0; index < count; ++index) {
            Service service;
            service.name = entries[index].lpServiceName;
            service.state = entries[index].ServiceStatusProcess.dwCurrentState;
            found.push_back(service);
        }
        if (done) {
            break;
        }
        if (needed > buffer.size()) {
            buffer.resize(needed);
        }
    }
    for (Service& service : found) {
        const ServiceHandle handle{OpenServiceW(manager, service.name.c_str(), SERVICE_QUERY_CONFIG)};
        DWORD size = 0;
        if (!handle || QueryServiceConfigW(handle.get(), nullptr, 0, &size) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            continue;
        }
        std::vector<BYTE> config(size);
        auto* settings = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(config.data());
        if (QueryServiceConfigW(handle.get(), settings, size, &size)) {
            service.startType = settings->dwStartType;
        }
    }
    return found;
}

bool pending(DWORD state)
{
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
           state == SERVICE_PAUSE_PENDING;
}

struct Survey {
    std::wstring notStarted; // the first service still starting or not yet started, or empty
    std::wstring running;    // the names of the running services, one after another
};

Survey survey(SC_HANDLE manager)
{
    Survey result;
    for (const Service& service : services(manager)) {
        const bool startsWithTheSystem = service.startType == SERVICE_AUTO_START ||
                                         service.startType == SERVICE_BOOT_START ||
                                         service.startType == SERVICE_SYSTEM_START;
        if (result.notStarted.empty() &&
            (pending(service.state) || (startsWithTheSystem && service.state != SERVICE_RUNNING))) {
            result.notStarted = service.name;
        }
        if (service.state == SERVICE_RUNNING) {
            result.running += service.name + L";";
        }
    }
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 120;
    const ServiceHandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_CONNECT)};
    if (!manager) {
        std::fwprintf(stderr, L"wine-services-ready: no service manager (error %lu)\n", GetLastError());
        return 1;
    }
    const ULONGLONG started = GetTickCount64();
    Survey last = survey(manager.get());
    ULONGLONG unchangedSince = started;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (last.notStarted.empty() && now - unchangedSince >= kSettledMs) {
            break;
        }
        if (now - started > static_cast<ULONGLONG>(seconds) * 1000) {
            std::fwprintf(stderr, L"wine-services-ready: %ls after %ld s\n",
                          last.notStarted.empty() ? L"the running services still change"
                                                  : (last.notStarted + L" has not started").c_str(),
                          seconds);
            return 1;
        }
        Sleep(kPauseMs);
        Survey next = survey(manager.get());
        if (next.running != last.running || next.notStarted != last.notStarted) {
            unchangedSince = GetTickCount64();
        }
        last = std::move(next);
    }
    std::wprintf(L"wine-services-ready: the services are running (%llu ms)\n", GetTickCount64() - started);
    return 0;
}
