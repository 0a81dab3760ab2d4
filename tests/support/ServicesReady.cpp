// Waits until Wine's service manager has started the services of the prefix. The test command
// runs it before the tests. Wine's start-up of a prefix session hands control back while the
// service manager is still starting those services (on a loaded machine one every ten seconds
// or so), and each process that Wine starts writes the user locale of its own environment
// (LC_ALL ...) into the prefix's registry, where every program reads its formats: a service
// that started during a test run under another locale gave that test the service's formats.
// The manager starts the services that start with the system one after another, each marked
// as starting until it runs or the manager gives up on it, and the device manager then has the
// driver hosts started. They count as started when no service of a process of its own has
// been starting or stopping, and the running services and drivers have stayed the same, for
// longer than the manager's pauses between two starts (about ten seconds when a service is
// slow to answer). A driver that stays "starting" is not waited for: it starts inside a host
// that runs already, and may stay so for minutes on a loaded machine.
// Prints how long it waited; after SECONDS it says what is still starting and ends with 2.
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

// Each look is one call to the service manager: it is busy starting the services.
constexpr DWORD kPauseMs = 500;
constexpr ULONGLONG kSettledMs = 12000;

bool pending(DWORD state)
{
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
           state == SERVICE_PAUSE_PENDING;
}

class Services {
public:
    explicit Services(SC_HANDLE manager) : manager_(manager) {}

    struct Survey {
        bool read = false;
        std::wstring pending; // the first service still starting or stopping, or empty
        std::wstring running; // the names of the running services, one after another
    };

    Survey survey()
    {
        Survey result;
        DWORD needed = 0;
        DWORD count = 0;
        DWORD resume = 0;
        while (!EnumServicesStatusExW(manager_, SC_ENUM_PROCESS_INFO, SERVICE_WIN32 | SERVICE_DRIVER, SERVICE_STATE_ALL,
                                      buffer_.data(), static_cast<DWORD>(buffer_.size()), &needed, &count, &resume,
                                      nullptr)) {
            if (GetLastError() != ERROR_MORE_DATA || needed <= buffer_.size()) {
                return result;
            }
            buffer_.resize(needed);
            resume = 0;
        }
        result.read = true;
        const auto* entries = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer_.data());
        for (DWORD index = 0; index < count; ++index) {
            const std::wstring name = entries[index].lpServiceName;
            const DWORD state = entries[index].ServiceStatusProcess.dwCurrentState;
            const bool ownProcess = (entries[index].ServiceStatusProcess.dwServiceType & SERVICE_WIN32) != 0;
            if (result.pending.empty() && ownProcess && pending(state)) {
                result.pending = name;
            }
            if (state == SERVICE_RUNNING) {
                result.running += name + L";";
            }
        }
        return result;
    }

private:
    SC_HANDLE manager_;
    std::vector<BYTE> buffer_ = std::vector<BYTE>(64 * 1024);
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 120;
    const ServiceHandle manager{OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE | SC_MANAGER_CONNECT)};
    if (!manager) {
        std::fwprintf(stderr, L"wine-services-ready: no service manager (error %lu)\n", GetLastError());
        return 1;
    }
    Services services(manager.get());
    const ULONGLONG started = GetTickCount64();
    Services::Survey last = services.survey();
    ULONGLONG unchangedSince = started;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (last.read && last.pending.empty() && now - unchangedSince >= kSettledMs) {
            break;
        }
        if (now - started > static_cast<ULONGLONG>(seconds) * 1000) {
            std::fwprintf(stderr, L"wine-services-ready: after %ld s %ls\n", seconds,
                          !last.read             ? L"the services cannot be listed"
                          : last.pending.empty() ? L"the running services still change"
                                                 : (last.pending + L" is still starting or stopping").c_str());
            return 2;
        }
        Sleep(kPauseMs);
        Services::Survey next = services.survey();
        if (next.running != last.running || next.pending != last.pending || next.read != last.read) {
            unchangedSince = GetTickCount64();
        }
        last = std::move(next);
    }
    std::wprintf(L"wine-services-ready: the services have started (%llu ms)\n", GetTickCount64() - started);
    return 0;
}
