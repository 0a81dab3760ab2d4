#include "objectframework/KVXPropertyPtrContainer.h"

#include "contracts/kvx/KVXException.h"
#include "contracts/kvx/KVXString.h"
#include "objectframework/ObjectFrameworkConstants.h"

namespace ObjectFramework {

KVXPropertyPtrContainer::KVXPropertyPtrContainer() : KVXPropertyContainer(KVXCore::KVXString())
{
}

// The base frees only what it owns, and nothing added here is owned.
KVXPropertyPtrContainer::~KVXPropertyPtrContainer() = default;

void KVXPropertyPtrContainer::addProperty(KVXToolkit::KVXProperty* property, bool /*own*/)
{
    if (!property) {
        throw KVXCore::KVXNullPointerException(kNullPropertyMessage, kPtrContainerAddPropertyFunction, L"" __FILE__,
                                               __LINE__);
    }
    // The index tells whether the pair was new; index and list stay consistent
    // only if a refused duplicate is not listed either.
    if (propertyIndex.insert(property->category(), property->name(), property, false)) {
        propertyList.append(property);
    }
}

} // namespace ObjectFramework
