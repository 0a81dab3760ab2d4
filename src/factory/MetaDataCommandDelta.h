// The snapshot of a deleted markup's metadata, carried by the command delta of
// the deletion until the deletion is undone: one owned text per field of the
// record's schema that an undo restores. A value that was missing or empty, and
// a field that is not restored, stays null.
#pragma once

#include "factory/CMetaDataFactory.h"
#include "factory/CommandDelta.h"
#include "metadata/MarkupRecord.h"
#include "com/Scoped.h"

#include <array>

namespace tessel {

class CMetaDataFactory::MetaDataCommandDelta : public CommandDelta {
public:
    // By the field's position in the schema.
    std::array<ScopedBstr, record::kFieldCount> texts;
};

} // namespace tessel
