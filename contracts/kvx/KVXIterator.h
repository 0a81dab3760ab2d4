// The toolkit's iterators: made by the toolkit in its memory, deleted by
// whoever asked for them.
#pragma once

#include "contracts/kvx/KVXToolkitMemory.h"

namespace KVXCore {

template <class T>
class KVXIterator : public _KVXToolkitMemory {
public:
    // False once the iterator has moved past the last item.
    virtual bool valid() const = 0;
    virtual void next() = 0;
    // The current item; only while valid().
    virtual T get() const = 0;
    virtual ~KVXIterator() {}
};

} // namespace KVXCore
