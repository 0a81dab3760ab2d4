#include "contracts/kvx/KVXObjectDefinition.h"

#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXProperty.h"

#include <memory>

namespace KVXToolkit {

KVXObjectDefinition::KVXObjectDefinition() = default;

KVXObjectDefinition::~KVXObjectDefinition()
{
    for (unsigned index = 0; index < definedProperties_.size(); ++index) {
        delete definedProperties_.at(index);
    }
}

void KVXObjectDefinition::addDefinedProperty(KVXProperty* property)
{
    definedProperties_.append(property);
}

KVXPropertyContainer* KVXObjectDefinition::getInstanceProperties(const KVXDefinedObjectInstance& instance,
                                                                 KVXPropertyContainer* container) const
{
    if (!container) {
        return nullptr;
    }
    // The instance's own values come first, so that a container keeping the
    // first property of a name resolves them over the definition's defaults.
    const std::unique_ptr<KVXCore::KVXIterator<KVXProperty*>> own(instance.getPropertiesInOrder(KVXCore::KVXString()));
    for (; own && own->valid(); own->next()) {
        container->addProperty(own->get(), false);
    }
    for (unsigned index = 0; index < definedProperties_.size(); ++index) {
        container->addProperty(definedProperties_.at(index), false);
    }
    return container;
}

} // namespace KVXToolkit
