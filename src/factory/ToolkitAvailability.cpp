/*
 * Checks that each toolkit library is loaded, and keeps only a success in a flag that later calls
 * answer from.
 */
#include "factory/ToolkitAvailability.h"

#include "contracts/kvx/KVXLibraries.h"

#include <atomic>

namespace tessel {

namespace {

std::atomic<bool> available{false};

} // namespace

HRESULT toolkitAvailable() noexcept
{
    if (available.load(std::memory_order_acquire)) {
        return S_OK;
    }
    for (const wchar_t* file : KVXCore::kToolkitLibraryFiles) {
        // Neither loads the file nor takes a reference on it.
        if (!GetModuleHandleW(file)) {
            // A failure is not kept, so the next call looks again.
            return kToolkitNotLoaded;
        }
    }
    available.store(true, std::memory_order_release);
    return S_OK;
}

} // namespace tessel
