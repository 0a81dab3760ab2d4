// The module's own COM calls on a thread that a host chose: a host may make its first call from
// a thread that holds no apartment, or from one in the process's implicit multithreaded apartment,
// which ends when the threads that hold it leave.
#pragma once

#include <objbase.h>

namespace tessel {

// Holds the multithreaded apartment for the scope's length, unless the thread is in a
// single-threaded apartment, whose calls go on in it; leaves it again at the end. Every object
// made in the scope is released inside it, in the apartment that made it.
class ApartmentForOwnCalls {
public:
    ApartmentForOwnCalls() noexcept : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ApartmentForOwnCalls()
    {
        if (joined_) {
            CoUninitialize();
        }
    }
    ApartmentForOwnCalls(const ApartmentForOwnCalls&) = delete;
    ApartmentForOwnCalls& operator=(const ApartmentForOwnCalls&) = delete;

private:
    bool joined_;
};

// Whether a COM call's failure may pass, so that the same call made later can succeed: no
// apartment, an apartment or server going away, a call that timed out or could not be delivered,
// memory. Every other failure (a class that is not registered, a library that cannot be loaded)
// is taken as a definite answer.
constexpr bool mayPass(HRESULT failure)
{
    return failure == CO_E_NOTINITIALIZED || failure == E_OUTOFMEMORY || failure == CO_E_SERVER_STOPPING ||
           failure == CO_E_OBJNOTCONNECTED || HRESULT_FACILITY(failure) == FACILITY_RPC;
}

} // namespace tessel
