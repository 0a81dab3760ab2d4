#include "objectframework/ObservableUtility.h"

#include "contracts/kvx/KVXChainedSkipList.h"
#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXObjectDefinition.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "objectframework/KVXPropertyPtrContainer.h"

#include <memory>

namespace ObjectFramework {

namespace {

using KVXToolkit::KVXContentElement;
using KVXToolkit::KVXProperty;
using KVXToolkit::KVXPropertyContainer;

using ElementIterator = KVXCore::KVXIterator<KVXProperty*>;
using IndexIterator = KVXCore::KVXChainedSkipList::Iterator;

// Toolkit objects are freed by their own operator delete, so the default deleter serves.
using OwnedContainer = std::unique_ptr<KVXPropertyContainer>;

KVXProperty* current(const ElementIterator& iterator)
{
    return iterator.get();
}

KVXProperty* current(const IndexIterator& iterator)
{
    return iterator.value();
}

// Walks and deletes iterator (null gives nothing), handing on every entry that is not null.
template <class Iterator>
void deliver(Iterator* iterator, ObservablePropertiesProvider& provider)
{
    const std::unique_ptr<Iterator> owned(iterator);
    for (; owned && owned->valid(); owned->next()) {
        if (KVXProperty* const property = current(*owned)) {
            provider.acceptProperty(property);
        }
    }
}

// The content element that an instance adapter's instance refers to, or null.
KVXContentElement* elementBehind(const ObservableInstance& adapter)
{
    return adapter.instance ? adapter.instance->element() : nullptr;
}

void deliverElement(const KVXContentElement* element, ObservablePropertiesProvider& provider)
{
    if (element) {
        deliver(element->enumerateProperties(false), provider);
    }
}

void deliverContainer(const KVXPropertyContainer& container, ObservablePropertiesProvider& provider)
{
    deliver(container.getProperties(KVXCore::KVXString()), provider);
}

// The instance's own properties together with the defaults of its definition,
// gathered by the definition into a container that lists them without owning
// them. The toolkit gives that container back as the result, which the caller
// deletes; should it give another one, both are freed here. For a null result
// the toolkit's contract says nothing changed hands, so the container is still
// ours and is freed as well.
void deliverStored(const ObservableLegacyStoredInstance& stored, ObservablePropertiesProvider& provider)
{
    if (!stored.instance || !stored.definition) {
        return;
    }
    OwnedContainer temporary(new KVXPropertyPtrContainer);
    KVXPropertyContainer* const resolved = stored.definition->getInstanceProperties(*stored.instance, temporary.get());
    if (!resolved) {
        return;
    }
    const OwnedContainer result(resolved == temporary.get() ? temporary.release() : resolved);
    deliverContainer(*result, provider);
}

void deliverLegacy(const ObservableLegacyInstance& legacy, ObservablePropertiesProvider& provider)
{
    if (legacy.instance) {
        deliverContainer(*legacy.instance, provider);
    }
}

// The container that takes new properties of observable, or null.
KVXPropertyContainer* ownContainer(const Observable& observable)
{
    if (const auto* content = dynamic_cast<const ObservableContentElement*>(&observable)) {
        return content->element;
    }
    if (const auto* instance = dynamic_cast<const ObservableInstance*>(&observable)) {
        return elementBehind(*instance);
    }
    if (const auto* legacy = dynamic_cast<const ObservableLegacyInstance*>(&observable)) {
        return legacy->instance;
    }
    return nullptr;
}

} // namespace

void ObservableUtility::collectProperties(Observable* observable, ObservablePropertiesProvider* provider) const
{
    if (!observable || !provider) {
        return;
    }
    if (const auto* content = dynamic_cast<const ObservableContentElement*>(observable)) {
        deliverElement(content->element, *provider);
    } else if (const auto* instance = dynamic_cast<const ObservableInstance*>(observable)) {
        deliverElement(elementBehind(*instance), *provider);
    } else if (const auto* legacy = dynamic_cast<const ObservableLegacyInstance*>(observable)) {
        if (const auto* stored = dynamic_cast<const ObservableLegacyStoredInstance*>(legacy)) {
            deliverStored(*stored, *provider);
        } else {
            deliverLegacy(*legacy, *provider);
        }
    }
}

bool ObservableUtility::addProperty(Observable* observable, KVXToolkit::KVXProperty* property) const
{
    KVXPropertyContainer* const container = observable ? ownContainer(*observable) : nullptr;
    if (!container) {
        return false;
    }
    container->addProperty(property, true);
    return true;
}

} // namespace ObjectFramework
