// The deletion records that the module has handed out in command deltas and
// that no undo has consumed yet. A delta names its record by a token, an
// address that the store hands out, so an undo first asks here whether the
// token is one of ours and still live: a record used twice, or never issued,
// is refused by a look-up in the map of live records, without reading the
// memory that the token names.
//
// A token never comes back while a stale delta could still present it: tokens
// are consecutive addresses of ranges that are reserved and never committed
// nor given up while the module is loaded, one byte of address space per
// deletion. Nothing is ever placed there; the records themselves are ordinary
// heap objects, freed as soon as they are spent.
// The store is module-wide, since the holder of a delta may outlive the
// factory that made it; the records still held when the DLL is unloaded by
// FreeLibrary are freed then (release), and never at process exit. Every
// record that is not spent holds a lock on the module, so that COM does not
// unload it while the host keeps a delta that names the record.
#pragma once

#include "factory/MetaDataCommandDelta.h"

#include <memory>

namespace tessel::deletionRecords {

// Takes the record over and answers the token that the delta carries.
// Throws std::bad_alloc, and then nothing is issued.
void* issue(std::unique_ptr<CMetaDataFactory::MetaDataCommandDelta> record);

// The live record that a delta's token names, taken for an undo: it is not
// accepted again until it is given back. Null when the token was never issued,
// was spent already or is taken.
const CMetaDataFactory::MetaDataCommandDelta* take(void* token) noexcept;

// Makes a taken record live again, so that the delta that carries it can be
// used for another try.
void giveBack(void* token) noexcept;

// Destroys an issued record, taken or live, for good; its token is never
// accepted again.
void spend(void* token) noexcept;

// Frees every record, at unload by FreeLibrary; nothing may use the records after it.
void release() noexcept;

} // namespace tessel::deletionRecords
