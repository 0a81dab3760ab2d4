// A property container that lists the properties handed to it by pointer and
// never owns them: the toolkit fills it with the properties that an object
// definition resolves for an instance, and deleting it leaves every one of them
// with its owner. A (category, name) already present keeps its first property.
// Allocated and freed by the toolkit's memory operators, like every container.
#pragma once

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

namespace ObjectFramework {

class KVXPropertyPtrContainer : public KVXToolkit::KVXPropertyContainer {
public:
    // An empty container with the empty identifier.
    KVXPropertyPtrContainer();
    ~KVXPropertyPtrContainer() override;

    using KVXPropertyContainer::addProperty;

    // Indexes and lists property unless its (category, name) is present; own is
    // ignored. Throws KVXCore::KVXNullPointerException for null, changing nothing.
    void addProperty(KVXToolkit::KVXProperty* property, bool own) override;
};

} // namespace ObjectFramework
