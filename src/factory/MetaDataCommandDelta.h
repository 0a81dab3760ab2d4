// The snapshot of a deleted markup's metadata, carried by the command delta of
// the deletion until the deletion is undone. Each text is owned; a value that
// was missing or empty stays null.
#pragma once

#include "factory/CMetaDataFactory.h"
#include "factory/CommandDelta.h"
#include "com/Scoped.h"

namespace tessel {

class CMetaDataFactory::MetaDataCommandDelta : public CommandDelta {
public:
    ScopedBstr author;
    ScopedBstr created;
    ScopedBstr history;
    ScopedBstr label;
    ScopedBstr markupType;
    ScopedBstr displayType;
    ScopedBstr modified;
    ScopedBstr name;
    ScopedBstr notes;
    ScopedBstr originalHistory;
    ScopedBstr status;
    ScopedBstr version;
    ScopedBstr view;
    ScopedBstr mirrorText;
};

} // namespace tessel
