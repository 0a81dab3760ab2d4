// The deletion records that the module has handed out in command deltas and
// that no undo has consumed yet. A delta names its record by a raw pointer, so
// an undo first asks here whether the pointer is one of ours and still live:
// a record used twice, or never issued, is refused by a look-up among the live
// addresses, without reading the memory it names.
//
// A spent record gives its memory back, but its address never comes back while
// a stale delta could still present it: records are placed at increasing
// addresses in pages of their own, inside address ranges that are reserved and
// never given up while the module is loaded; a page is returned to the system
// as soon as every record placed in it is spent. What a spent record keeps
// costing is only address space (one record's size per deletion), not memory.
// The store is module-wide, since the holder of a delta may outlive the
// factory that made it; the records still held when the DLL is unloaded by
// FreeLibrary are freed then (release), and never at process exit. Every
// record that is not spent holds a lock on the module, so that COM does not
// unload it while the host keeps a delta that names the record.
#pragma once

#include "factory/MetaDataCommandDelta.h"

#include <memory>

namespace tessel::deletionRecords {

// Takes the record's content over and answers the pointer that the delta
// carries. Throws std::bad_alloc, and then nothing is issued.
CMetaDataFactory::MetaDataCommandDelta* issue(std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> record);

// The live record that a delta names, taken for an undo: it is not accepted
// again until it is given back. Null when the pointer was never issued, was
// spent already or is taken.
CMetaDataFactory::MetaDataCommandDelta* take(void* pointer) noexcept;

// Makes a taken record live again, so that the delta that carries it can be
// used for another try.
void giveBack(void* pointer) noexcept;

// Destroys an issued record, taken or live, for good; its address is never
// accepted again.
void spend(void* pointer) noexcept;

// Frees every record, at unload by FreeLibrary; nothing may use the records after it.
void release() noexcept;

} // namespace tessel::deletionRecords
