// Property pointers in insertion order. The list holds pointers only and never
// frees them.
#pragma once

#include "contracts/kvx/KVXExport.h"

namespace KVXToolkit {

class KVXProperty;

class KVXPropertyList {
public:
    KVXTK_API KVXPropertyList();
    KVXTK_API ~KVXPropertyList();
    KVXPropertyList(const KVXPropertyList&) = delete;
    KVXPropertyList& operator=(const KVXPropertyList&) = delete;

    KVXTK_API void append(KVXProperty* property);
    KVXTK_API unsigned size() const;
    // index < size().
    KVXTK_API KVXProperty* at(unsigned index) const;
    KVXTK_API void replace(unsigned index, KVXProperty* property);
    KVXTK_API void removeAt(unsigned index);
    // Position of the first occurrence of property, or -1.
    KVXTK_API int indexOf(const KVXProperty* property) const;

private:
    struct Items;

    Items* items_;
};

} // namespace KVXToolkit
