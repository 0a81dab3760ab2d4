// A static object that is built once, in place, and never destroyed. The module's singletons
// hold locks, libraries, toolkit texts and COM references: a destructor run by the C run time
// at exit would take a lock that a killed thread holds, or call into a library that the system
// has detached already. What such an object holds is given back by the module's unload sequence
// (FreeLibrary after DllCanUnloadNow answered S_OK), never by a destructor.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace tessel {

template <class T>
class NoDestructor {
public:
    template <class... Args>
    explicit NoDestructor(Args&&... args) noexcept(std::is_nothrow_constructible_v<T, Args...>)
    {
        new (storage_) T(std::forward<Args>(args)...);
    }
    // Trivially destructible on purpose: no exit handler is registered for it.
    ~NoDestructor() = default;
    NoDestructor(const NoDestructor&) = delete;
    NoDestructor& operator=(const NoDestructor&) = delete;

    T& operator*() noexcept { return *get(); }
    T* operator->() noexcept { return get(); }
    T* get() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

} // namespace tessel
