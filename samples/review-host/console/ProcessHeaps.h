// The heaps of the host process in their low-fragmentation mode, set once when
// the process starts, before any work: the time of an allocation then does not
// depend on what earlier work left on the heaps' free lists (a document of a
// hundred thousand markups frees millions of small blocks when it closes, and
// the next save would otherwise search through them).
#pragma once

namespace demo {

// The C runtime's heap and the process heap; a heap that refuses the mode stays as it is.
void useLowFragmentationHeaps();

} // namespace demo
