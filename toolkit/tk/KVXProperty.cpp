/*
 * Builds and copies a property from five strings. They share one type, so swapped arguments still
 * compile: the order is name, value, category, type, units.
 */
#include "contracts/kvx/KVXProperty.h"

namespace KVXToolkit {

KVXProperty::KVXProperty(const KVXCore::KVXString& name, const KVXCore::KVXString& value,
                         const KVXCore::KVXString& category, const KVXCore::KVXString& type,
                         const KVXCore::KVXString& units)
    : name_(name), value_(value), category_(category), type_(type), units_(units)
{
}

KVXProperty::KVXProperty(const KVXProperty& other) = default;

KVXProperty& KVXProperty::operator=(const KVXProperty& other) = default;

} // namespace KVXToolkit
