// What ObservableUtility::collectProperties hands an observable's properties
// to, one call per property. Providers are never deleted through this
// interface, so it has no virtual destructor.
#pragma once

#include "contracts/kvx/KVXProperty.h"

namespace ObjectFramework {

class ObservablePropertiesProvider {
public:
    // property is not null and belongs to the observable's side; it is valid
    // only during the call.
    virtual void acceptProperty(KVXToolkit::KVXProperty* property) = 0;

protected:
    ObservablePropertiesProvider() = default;
    ObservablePropertiesProvider(const ObservablePropertiesProvider&) = default;
    ObservablePropertiesProvider& operator=(const ObservablePropertiesProvider&) = default;
    ~ObservablePropertiesProvider() = default;
};

} // namespace ObjectFramework
