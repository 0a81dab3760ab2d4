// The definition of a kind of defined object instance: it owns the defined
// properties, the defaults that every instance of it has.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXPropertyList.h"
#include "contracts/kvx/KVXToolkitMemory.h"

namespace KVXToolkit {

class KVXDefinedObjectInstance;
class KVXProperty;
class KVXPropertyContainer;

class KVXObjectDefinition : public KVXCore::_KVXToolkitMemory {
public:
    KVXTK_API KVXObjectDefinition();
    KVXTK_API ~KVXObjectDefinition();
    KVXObjectDefinition(const KVXObjectDefinition&) = delete;
    KVXObjectDefinition& operator=(const KVXObjectDefinition&) = delete;

    // The definition owns property from now on. A null property is kept as a
    // null entry and handed on as it is.
    KVXTK_API void addDefinedProperty(KVXProperty* property);

    // Hands container, by container->addProperty(property, false), first every
    // listed property of instance in insertion order, then every defined
    // property in the order they were defined, and gives container; the
    // properties stay with the definition and the instance. The caller deletes
    // the result. Gives null only for a null container, and then nothing
    // changes hands. Whatever container->addProperty throws reaches the caller.
    KVXTK_API KVXPropertyContainer* getInstanceProperties(const KVXDefinedObjectInstance& instance,
                                                          KVXPropertyContainer* container) const;

private:
    KVXPropertyList definedProperties_;
};

} // namespace KVXToolkit
