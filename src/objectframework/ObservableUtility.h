// Reaches the properties behind any adapter of the host's observable family,
// whatever toolkit model the object comes from: collects them all into a
// provider and adds new ones to the object's own container. The adapter's kind
// is decided at run time, in this order: content element, instance, legacy
// instance (a stored legacy instance before the plain one). An observable of
// none of these kinds is left alone. Nothing is cached: every collection reads
// the object afresh.
#pragma once

#include "contracts/host/Observable.h"
#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXString.h"
#include "objectframework/ObservablePropertiesProvider.h"

#include <cstddef>
#include <map>
#include <vector>

namespace ObjectFramework {

class ObservableUtility {
public:
    // Copies of the properties it accepts, in acceptance order, duplicates
    // included, with the position of the first one of each (category, name).
    class PropertiesCollector : public ObservablePropertiesProvider {
    public:
        PropertiesCollector();

        void acceptProperty(KVXToolkit::KVXProperty* property) override;

        // Makes room for this many more properties, so that the copies already made are not
        // copied again as more arrive (a property has no move).
        void expect(std::size_t count);

        // The first accepted property of (category, name), or null. Valid while
        // the collector lives and accepts nothing more.
        const KVXToolkit::KVXProperty* findProperty(const KVXCore::KVXString& name,
                                                    const KVXCore::KVXString& category) const;

        std::vector<KVXToolkit::KVXProperty> properties;
        // category -> name -> position in properties.
        std::map<KVXCore::KVXString, std::map<KVXCore::KVXString, unsigned>> index;
    };

    // Hands every property of observable to provider in the toolkit's order as
    // the walk meets it, skipping null entries; the properties stay with their
    // owners, and the provider must not change the observable. A null
    // provider, an observable of no handled kind or one without its toolkit
    // object gives nothing. A stored legacy instance is read through its
    // definition; what the toolkit throws on the way (the pointer container
    // refusing a null property among them) reaches the caller, after every
    // temporary of the pass has been freed.
    void collectProperties(Observable* observable, ObservablePropertiesProvider* provider) const;
    // The same for a collector, which is told the number of properties before the first arrives.
    void collectProperties(Observable* observable, PropertiesCollector* collector) const;

    // The property of (category, name) that a collection would hand on first, or null, found
    // through the toolkit's index instead of a walk: a container's index maps each key to its
    // first listed property. A stored legacy instance is resolved through its definition as a
    // collection resolves it. The property stays with its owner and is valid until the observable
    // changes; what the toolkit throws reaches the caller.
    const KVXToolkit::KVXProperty* findProperty(Observable* observable, const KVXCore::KVXString& name,
                                                const KVXCore::KVXString& category) const;

    // Gives property to the observable's own container, which owns it from then
    // on, and answers true. Answers false, and property stays with the caller,
    // for an observable of no handled kind or one without its toolkit object.
    // The container refuses a null property with KVXCore::KVXNullPointerException. Whatever
    // the container throws reaches the caller; property is then freed here unless the container
    // lists it, so the caller never frees it once it was handed to a container.
    bool addProperty(Observable* observable, KVXToolkit::KVXProperty* property) const;
};

} // namespace ObjectFramework
