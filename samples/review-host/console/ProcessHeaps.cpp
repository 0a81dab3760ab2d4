// The low-fragmentation mode of the process's heaps.
#include "console/ProcessHeaps.h"

#include <windows.h>

#include <malloc.h>

namespace demo {

namespace {

// HeapCompatibilityInformation's value for the low-fragmentation heap.
constexpr ULONG kLowFragmentationHeap = 2;

void useLowFragmentation(HANDLE heap)
{
    ULONG mode = kLowFragmentationHeap;
    HeapSetInformation(heap, HeapCompatibilityInformation, &mode, sizeof mode);
}

} // namespace

void useLowFragmentationHeaps()
{
    // malloc and operator new take their blocks from the C runtime's heap, the platform from the process heap.
    useLowFragmentation(reinterpret_cast<HANDLE>(_get_heap_handle()));
    useLowFragmentation(GetProcessHeap());
}

} // namespace demo
