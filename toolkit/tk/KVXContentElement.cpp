/*
 * Gathers the element's own properties and, on request, those of its owned and referenced
 * containers into one snapshot for the caller to walk.
 */
#include "contracts/kvx/KVXContentElement.h"

#include "PropertySnapshotIterator.h"

#include <memory>
#include <utility>
#include <vector>

namespace KVXToolkit {

// Own properties come first, then each container's in turn, with no removal of duplicates. The
// caller must delete the iterator, but not the properties it yields.
KVXCore::KVXIterator<KVXProperty*>* KVXContentElement::enumerateProperties(bool includeContainers) const
{
    std::vector<KVXProperty*> properties;
    for (unsigned index = 0; index < propertyList.size(); ++index) {
        properties.push_back(propertyList.at(index));
    }
    if (includeContainers) {
        std::vector<KVXPropertyContainer*> containers;
        baseGetAllPropertyContainers(containers);
        for (const KVXPropertyContainer* container : containers) {
            const std::unique_ptr<KVXCore::KVXIterator<KVXProperty*>> theirs(
                container->getPropertiesInOrder(KVXCore::KVXString()));
            for (; theirs && theirs->valid(); theirs->next()) {
                properties.push_back(theirs->get());
            }
        }
    }
    return new PropertySnapshotIterator(std::move(properties));
}

} // namespace KVXToolkit
