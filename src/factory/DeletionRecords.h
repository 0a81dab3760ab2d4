// The deletion records that the module has handed out in command deltas and
// that no undo has consumed yet. A delta names its record by a raw pointer, so
// an undo first asks here whether the pointer is one of ours and still live:
// a record used twice, or never issued, is refused instead of being read after
// it was freed. The set is module-wide, since the holder of a delta may outlive
// the factory that made it; records still held when the DLL unloads are freed then.
#pragma once

#include "factory/MetaDataCommandDelta.h"

#include <memory>

namespace tessel::deletionRecords {

// Takes the record over and answers the pointer that the delta carries.
CMetaDataFactory::MetaDataCommandDelta* issue(std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> record);

// Hands back the record that a delta names and forgets it; null when the
// pointer was never issued or was consumed already.
std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> consume(void* pointer);

} // namespace tessel::deletionRecords
