// A content element of a document: a property container whose properties are
// its own.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXPropertyContainer.h"

namespace KVXToolkit {

class KVXContentElement : public KVXPropertyContainer {
public:
    explicit KVXContentElement(const KVXCore::KVXString& id) : KVXPropertyContainer(id) {}

    // A new iterator over the element's properties in insertion order followed,
    // with includeContainers, by those of its owned and referenced containers.
    // Never null: an element without properties gives an iterator that is not
    // valid. The caller deletes it.
    KVXTK_API KVXCore::KVXIterator<KVXProperty*>* enumerateProperties(bool includeContainers) const;
};

} // namespace KVXToolkit
