// The properties of a markup's instance as the metadata lists them
// (IMetaData2::Properties): five texts per property.
#pragma once

#include <Tessel.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct PropertyRow {
    std::wstring name;
    std::wstring value;
    std::wstring category;
    std::wstring type;
    std::wstring units;
};

// What Properties lists, by its selector.
enum class PropertySelection { All = 0, Record = 1, Other = 2 };

// Throws ComFailure when the metadata lists nothing for the selection.
std::vector<PropertyRow> propertyRows(IMetaData2& metaData, PropertySelection selection);

// The value of the first row with that name, if any.
std::optional<std::wstring> valueOf(const std::vector<PropertyRow>& rows, std::wstring_view name);

} // namespace demo
