// Properties for the tests: a toolkit property that counts the live ones, so a
// test sees whether anyone freed or leaked one, and readable texts of property
// sequences.
#pragma once

#include "contracts/kvx/KVXProperty.h"

#include <string>
#include <vector>

namespace objfwtest {

class CountedProperty : public KVXToolkit::KVXProperty {
public:
    CountedProperty(const wchar_t* category, const wchar_t* name, const wchar_t* value)
        : KVXProperty(name, value, category, L"string", L"")
    {
        ++live;
    }
    CountedProperty(const CountedProperty&) = delete;
    CountedProperty& operator=(const CountedProperty&) = delete;
    ~CountedProperty() override { --live; }

    static inline int live = 0;
};

inline std::wstring stringOf(const wchar_t* text)
{
    return text ? text : L"";
}

// "category/name=value".
inline std::wstring describe(const KVXToolkit::KVXProperty& property)
{
    return stringOf(property.category()) + L"/" + stringOf(property.name()) + L"=" + stringOf(property.value());
}

inline std::vector<std::wstring> describe(const std::vector<KVXToolkit::KVXProperty>& properties)
{
    std::vector<std::wstring> texts;
    for (const KVXToolkit::KVXProperty& property : properties) {
        texts.push_back(describe(property));
    }
    return texts;
}

} // namespace objfwtest
