// The deletion records that the module has handed out in command deltas and
// that no undo has consumed yet. A delta names its record by a raw pointer, so
// an undo first asks here whether the pointer is one of ours and still live:
// a record used twice, or never issued, is refused instead of being read after
// it was freed. A consumed record is kept, emptied and marked spent: were it
// freed, the next record could be given its address, and a delta that was used
// already would name a live record again. The set is module-wide, since the
// holder of a delta may outlive the factory that made it; the records still
// held when the DLL is unloaded by FreeLibrary, spent or not, are freed then
// (release), and never at process exit. Every record that no undo has consumed
// holds a lock on the module, so that COM does not unload it while the host
// keeps a delta that names the record.
#pragma once

#include "factory/MetaDataCommandDelta.h"

#include <memory>

namespace tessel::deletionRecords {

// Takes the record over and answers the pointer that the delta carries.
CMetaDataFactory::MetaDataCommandDelta* issue(std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> record);

// Hands back the content of the record that a delta names, never to be
// accepted again; null when the pointer was never issued or was consumed
// already. Throws std::bad_alloc, and then the record stays live.
std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> consume(void* pointer);

// Forgets a record that was issued and never handed out with a delta, and frees it.
void withdraw(void* pointer) noexcept;

// Gives the content that consume handed out back to the record that the
// pointer named, live again, so that the delta that carries the pointer can be
// used again.
void reinstate(void* pointer, std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> content) noexcept;

// Frees every record, at unload by FreeLibrary; nothing may use the records after it.
void release() noexcept;

} // namespace tessel::deletionRecords
