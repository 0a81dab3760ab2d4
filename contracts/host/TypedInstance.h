// The viewer's object for one markup's instance in the document. It belongs to
// the viewer; the module keeps only its address.
#pragma once

#include "contracts/host/Observable.h"

class TypedInstance {
public:
    virtual ~TypedInstance() = default;
    // The adapter of the markup's object instance, or null.
    virtual ObjectFramework::Observable* observable() const = 0;
};
