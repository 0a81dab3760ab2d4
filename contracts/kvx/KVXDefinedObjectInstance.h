// An instance of the object-definition model. Its property container holds
// the instance's own properties; its definition (KVXObjectDefinition) adds the
// defaults.
#pragma once

#include "contracts/kvx/KVXPropertyContainer.h"

namespace KVXToolkit {

class KVXDefinedObjectInstance : public KVXPropertyContainer {
public:
    explicit KVXDefinedObjectInstance(const KVXCore::KVXString& id) : KVXPropertyContainer(id) {}
};

} // namespace KVXToolkit
