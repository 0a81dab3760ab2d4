#include "objectframework/ObservableUtility.h"

#include "contracts/kvx/KVXChainedSkipList.h"
#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXIterator.h"
#include "contracts/kvx/KVXObjectDefinition.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "objectframework/KVXPropertyPtrContainer.h"

#include <algorithm>
#include <memory>
#include <vector>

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

// Walks and deletes iterator (null gives nothing), handing every entry that is not null to visit
// as it is met.
template <class Iterator, class Visit>
void walk(Iterator* iterator, Visit& visit)
{
    const std::unique_ptr<Iterator> owned(iterator);
    for (; owned && owned->valid(); owned->next()) {
        if (KVXProperty* const property = current(*owned)) {
            visit(property);
        }
    }
}

// The content element that an instance adapter's instance refers to, or null.
KVXContentElement* elementBehind(const ObservableInstance& adapter)
{
    return adapter.instance ? adapter.instance->element() : nullptr;
}

template <class Hand>
void handElement(const KVXContentElement* element, Hand& hand)
{
    if (element) {
        walk(element->enumerateProperties(false), hand);
    }
}

template <class Hand>
void walkContainer(const KVXPropertyContainer& container, Hand& hand)
{
    walk(container.getProperties(KVXCore::KVXString()), hand);
}

// The instance's own properties together with the defaults of its definition,
// gathered by the definition into a container that lists them without owning
// them. The toolkit gives that container back as the result, which the caller
// deletes; should it give another one, both are freed here. For a null result
// the toolkit's contract says nothing changed hands, so the container is still
// ours and is freed as well. The properties are handed on before the
// containers go.
template <class Hand>
void handStored(const ObservableLegacyStoredInstance& stored, Hand& hand)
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
    walkContainer(*result, hand);
}

template <class Hand>
void handLegacy(const ObservableLegacyInstance& legacy, Hand& hand)
{
    if (legacy.instance) {
        walkContainer(*legacy.instance, hand);
    }
}

// Hands the properties of observable, found in one pass, to hand one by one.
template <class Hand>
void handProperties(Observable& observable, Hand&& hand)
{
    if (const auto* content = dynamic_cast<const ObservableContentElement*>(&observable)) {
        handElement(content->element, hand);
    } else if (const auto* instance = dynamic_cast<const ObservableInstance*>(&observable)) {
        handElement(elementBehind(*instance), hand);
    } else if (const auto* legacy = dynamic_cast<const ObservableLegacyInstance*>(&observable)) {
        if (const auto* stored = dynamic_cast<const ObservableLegacyStoredInstance*>(legacy)) {
            handStored(*stored, hand);
        } else {
            handLegacy(*legacy, hand);
        }
    }
}

// The indexed property of (category, name) of a stored legacy instance: its own properties come
// before its definition's defaults, and the first of a key is kept.
const KVXProperty* findStored(const ObservableLegacyStoredInstance& stored, const KVXCore::KVXString& name,
                              const KVXCore::KVXString& category)
{
    if (!stored.instance || !stored.definition) {
        return nullptr;
    }
    OwnedContainer temporary(new KVXPropertyPtrContainer);
    KVXPropertyContainer* const resolved = stored.definition->getInstanceProperties(*stored.instance, temporary.get());
    if (!resolved) {
        return nullptr;
    }
    const OwnedContainer result(resolved == temporary.get() ? temporary.release() : resolved);
    return result->findProperty(name, category);
}

// Whether container lists property; true when that cannot be told.
bool lists(const KVXPropertyContainer& container, const KVXProperty* property) noexcept
{
    try {
        bool listed = false;
        const auto visit = [&](const KVXProperty* met) { listed = listed || met == property; };
        walkContainer(container, visit);
        return listed;
    } catch (...) {
        return true;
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
    handProperties(*observable, [&](KVXProperty* property) { provider->acceptProperty(property); });
}

void ObservableUtility::collectProperties(Observable* observable, PropertiesCollector* collector) const
{
    if (!observable || !collector) {
        return;
    }
    // The properties stay with their owners when the pass's temporaries go.
    std::vector<KVXProperty*> found;
    handProperties(*observable, [&](KVXProperty* property) { found.push_back(property); });
    collector->expect(found.size());
    for (KVXProperty* const property : found) {
        collector->acceptProperty(property);
    }
}

const KVXProperty* ObservableUtility::findProperty(Observable* observable, const KVXCore::KVXString& name,
                                                   const KVXCore::KVXString& category) const
{
    if (!observable) {
        return nullptr;
    }
    // The kinds are told apart in the order of a collection.
    const bool element = dynamic_cast<const ObservableContentElement*>(observable) ||
                         dynamic_cast<const ObservableInstance*>(observable);
    if (const auto* stored = dynamic_cast<const ObservableLegacyStoredInstance*>(observable); stored && !element) {
        return findStored(*stored, name, category);
    }
    const KVXPropertyContainer* const container = ownContainer(*observable);
    return container ? container->findProperty(name, category) : nullptr;
}

bool ObservableUtility::addProperty(Observable* observable, KVXToolkit::KVXProperty* property) const
{
    KVXPropertyContainer* const container = observable ? ownContainer(*observable) : nullptr;
    if (!container) {
        return false;
    }
    try {
        container->addProperty(property, true);
    } catch (...) {
        // The toolkit promises nothing of a container that throws while it adds: it may have
        // taken the property or not. One that lists the property holds it; one that does not
        // has not taken it, and the property is freed here. Should the look itself fail, the
        // property is left alone: a leak is the lesser harm than freeing what may be held.
        if (!lists(*container, property)) {
            delete property;
        }
        throw;
    }
    return true;
}

} // namespace ObjectFramework
