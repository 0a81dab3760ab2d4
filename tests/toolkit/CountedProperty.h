// A toolkit property that counts the live ones, so a test sees exactly which
// properties a container or definition has freed.
#pragma once

#include "contracts/kvx/KVXProperty.h"

namespace kvxtest {

class CountedProperty : public KVXToolkit::KVXProperty {
public:
    CountedProperty(const wchar_t* name, const wchar_t* value, const wchar_t* category = L"")
        : KVXProperty(name, value, category, L"string", L"")
    {
        ++live;
    }
    CountedProperty(const CountedProperty&) = delete;
    CountedProperty& operator=(const CountedProperty&) = delete;
    ~CountedProperty() override { --live; }

    static inline int live = 0;
};

} // namespace kvxtest
