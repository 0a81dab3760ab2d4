// A named value of a document object: name, value, category, type and units.
// Properties live in toolkit memory, so a container may free what others made.
#pragma once

#include "contracts/kvx/KVXExport.h"
#include "contracts/kvx/KVXString.h"
#include "contracts/kvx/KVXToolkitMemory.h"

namespace KVXToolkit {

class KVXProperty : public KVXCore::_KVXToolkitMemory {
public:
    KVXTK_API KVXProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                          const KVXCore::KVXString& category, const KVXCore::KVXString& type,
                          const KVXCore::KVXString& units);
    KVXTK_API KVXProperty(const KVXProperty& other);
    KVXTK_API KVXProperty& operator=(const KVXProperty& other);
    virtual ~KVXProperty() {}

    const KVXCore::KVXString& name() const { return name_; }
    const KVXCore::KVXString& value() const { return value_; }
    const KVXCore::KVXString& category() const { return category_; }
    const KVXCore::KVXString& type() const { return type_; }
    const KVXCore::KVXString& units() const { return units_; }

private:
    KVXCore::KVXString name_;
    KVXCore::KVXString value_;
    KVXCore::KVXString category_;
    KVXCore::KVXString type_;
    KVXCore::KVXString units_;
};

} // namespace KVXToolkit
