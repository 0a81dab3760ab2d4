#include "libraries/ToolkitGate.h"

#include "libraries/LibraryLoading.h"
#include "libraries/LibraryNames.h"

#include <objbase.h>

#include <array>
#include <atomic>
#include <iterator>
#include <new>
#include <optional>

namespace tessel::toolkitGate {

namespace {

enum class State { Undecided, Searching, Reached, Unreachable };

std::atomic<State> state{State::Undecided};
std::atomic<DWORD> searcher{0};
// Set, manual reset, once the search has decided. Made when the DLL is loaded, so that no
// waiter finds the search running without it; closed only at unload by FreeLibrary.
HANDLE makeDecidedEvent() noexcept
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}
std::atomic<HANDLE> decidedEvent{makeDecidedEvent()};
// Where the lazy binding keeps the handle of each toolkit library it bound, one reference each.
std::array<std::atomic<HMODULE*>, std::size(libraries::kKvxLibraryNames)> bindingSlots{};

// Waits for the running search to decide, serving the calls that COM brings to a single-threaded
// apartment meanwhile: the search may need that apartment to load the common library.
void awaitDecision()
{
    HANDLE event = decidedEvent.load(std::memory_order_acquire);
    if (!event) {
        return;
    }
    DWORD index = 0;
    if (CoWaitForMultipleHandles(0, INFINITE, 1, &event, &index) == CO_E_NOTINITIALIZED) {
        WaitForSingleObject(event, INFINITE);
    }
}

void finish(State decided)
{
    state.store(decided, std::memory_order_release);
    searcher.store(0, std::memory_order_relaxed);
    if (HANDLE event = decidedEvent.load(std::memory_order_acquire)) {
        SetEvent(event);
    }
}

// One search, when no one has decided and no one is searching; else waits for the running search.
void searchOrAwait()
{
    State expected = State::Undecided;
    if (!state.compare_exchange_strong(expected, State::Searching, std::memory_order_acq_rel)) {
        if (expected == State::Searching && searcher.load(std::memory_order_relaxed) != GetCurrentThreadId()) {
            awaitDecision();
        }
        return;
    }
    searcher.store(GetCurrentThreadId(), std::memory_order_relaxed);
    if (HANDLE event = decidedEvent.load(std::memory_order_acquire)) {
        // An earlier search that left the decision open had set it.
        ResetEvent(event);
    }
    bool settled = true;
    try {
        settled = libraryLoading::loadKvxLibraries();
    } catch (const std::bad_alloc&) {
        // Memory may be there at the next search, which loads what this one left unloaded.
        finish(State::Undecided);
        throw;
    } catch (...) {
        // What was loaded stays held until unload; the toolkit as a whole is not reached.
        finish(State::Unreachable);
        throw;
    }
    if (libraryLoading::kvxLibrariesLoaded()) {
        finish(State::Reached);
    } else {
        finish(settled ? State::Unreachable : State::Undecided);
    }
}

} // namespace

void decide()
{
    // A waiter whose search ended undecided tries once more itself: its own thread may succeed
    // where the searcher's failed.
    searchOrAwait();
    if (state.load(std::memory_order_acquire) == State::Undecided) {
        searchOrAwait();
    }
}

HRESULT reach() noexcept
{
    if (!reached()) {
        try {
            decide();
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return kToolkitNotLoaded;
        }
    }
    return reached() ? S_OK : kToolkitNotLoaded;
}

bool reached() noexcept
{
    return state.load(std::memory_order_acquire) == State::Reached;
}

HMODULE bindingModule(const char* fileName, HMODULE* slot) noexcept
{
    if (!reached()) {
        return nullptr;
    }
    const std::optional<std::size_t> index = libraryLoading::kvxLibraryIndex(fileName);
    if (!index) {
        return nullptr;
    }
    HMODULE reference = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(libraryLoading::kvxLibrary(*index)), &reference)) {
        return nullptr;
    }
    bindingSlots[*index].store(slot, std::memory_order_release);
    return reference;
}

void release() noexcept
{
    // The binding keeps one reference in its slot, however many threads bound the library at once.
    for (std::atomic<HMODULE*>& slot : bindingSlots) {
        if (HMODULE* const handle = slot.exchange(nullptr)) {
            if (HMODULE const library = static_cast<HMODULE>(
                    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(handle), nullptr))) {
                FreeLibrary(library);
            }
        }
    }
    libraryLoading::unloadKvxLibraries();
    state.store(State::Undecided, std::memory_order_release);
    if (HANDLE event = decidedEvent.exchange(nullptr)) {
        CloseHandle(event);
    }
}

} // namespace tessel::toolkitGate
