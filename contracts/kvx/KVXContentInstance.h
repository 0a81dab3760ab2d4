// An instance of a content element in a document: its properties are those of
// the element, which it does not own.
#pragma once

#include "contracts/kvx/KVXToolkitMemory.h"

namespace KVXToolkit {

class KVXContentElement;

class KVXContentInstance : public KVXCore::_KVXToolkitMemory {
public:
    explicit KVXContentInstance(KVXContentElement* element) : element_(element) {}

    KVXContentElement* element() const { return element_; }

private:
    KVXContentElement* element_;
};

} // namespace KVXToolkit
