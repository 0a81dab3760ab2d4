// A container that lists the properties handed to it by pointer without ever
// owning them, the way the module's pointer container does: a (category, name)
// already present keeps its first property, and a null property is refused
// with a KVXNullPointerException.
#pragma once

#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

namespace kvxtest {

class PointerContainer : public KVXToolkit::KVXPropertyContainer {
public:
    static constexpr wchar_t nullMessage[] = L"Property was null";

    PointerContainer() : KVXPropertyContainer(KVXCore::KVXString()) {}

    using KVXPropertyContainer::addProperty;

    void addProperty(KVXToolkit::KVXProperty* property, bool) override
    {
        if (!property) {
            throw KVXCore::KVXNullPointerException(nullMessage, "kvxtest::PointerContainer::addProperty", L"" __FILE__,
                                                   __LINE__);
        }
        if (propertyIndex.insert(property->category(), property->name(), property, false)) {
            propertyList.append(property);
        }
    }
};

} // namespace kvxtest
