// The properties of an instance as IMetaData2::Properties lists them.
#include "viewer/PropertyRows.h"

#include "console/Failures.h"
#include "console/Text.h"

#include "hostcom/Scoped.h"

#include <algorithm>

namespace demo {

namespace {

// Turns the flat array of strings that the metadata returns into rows, taking this many
// consecutive texts for each property. propertyRows takes ownership of the array, works out the
// number of rows from its bounds and copies the texts out while ArrayAccess keeps the data
// accessible. valueOf then searches the finished rows, which no longer depend on the array.
constexpr LONG kTextsPerProperty = 5;

// Pairs each successful access with one unaccess: if the constructor throws, the destructor does
// not run. The strings from at still belong to the array.
class ArrayAccess {
public:
    explicit ArrayAccess(SAFEARRAY* array) : array_(array)
    {
        check(SafeArrayAccessData(array_, reinterpret_cast<void**>(&texts_)), L"SafeArrayAccessData");
    }
    ~ArrayAccess() { SafeArrayUnaccessData(array_); }
    ArrayAccess(const ArrayAccess&) = delete;
    ArrayAccess& operator=(const ArrayAccess&) = delete;

    BSTR at(LONG index) const { return texts_[index]; }

private:
    SAFEARRAY* array_;
    BSTR* texts_ = nullptr;
};

} // namespace

std::vector<PropertyRow> propertyRows(IMetaData2& metaData, PropertySelection selection)
{
    VARIANT listing;
    VariantInit(&listing);
    check(metaData.get_Properties(static_cast<INT>(selection), &listing), L"get_Properties");
    // The listing comes as VT_SAFEARRAY, a type that VariantClear does not free: the array is taken over here.
    const hostcom::ScopedSafeArray array(V_ARRAY(&listing));
    if (!array.get()) {
        return {};
    }
    LONG lower = 0;
    LONG upper = -1;
    check(SafeArrayGetLBound(array.get(), 1, &lower), L"SafeArrayGetLBound");
    check(SafeArrayGetUBound(array.get(), 1, &upper), L"SafeArrayGetUBound");
    // Bounds 0 to 9 give 10 / 5 = 2 rows. An empty array (0 to -1) gives none, and texts short of
    // a full row are dropped.
    const LONG count = (upper - lower + 1) / kTextsPerProperty;

    // Declared after array so that it is destroyed first: the access must end before the array is
    // freed.
    const ArrayAccess texts(array.get());
    std::vector<PropertyRow> rows;
    for (LONG row = 0; row < count; ++row) {
        // Counts from the start of the data whatever the lower bound is, so row 1 reads texts 5 to
        // 9.
        const LONG first = row * kTextsPerProperty;
        rows.push_back(PropertyRow{bstrText(texts.at(first)), bstrText(texts.at(first + 1)),
                                   bstrText(texts.at(first + 2)), bstrText(texts.at(first + 3)),
                                   bstrText(texts.at(first + 4))});
    }
    return rows;
}

std::optional<std::wstring> valueOf(const std::vector<PropertyRow>& rows, std::wstring_view name)
{
    // The names must match exactly, letter case included.
    const auto found =
        std::find_if(rows.begin(), rows.end(), [name](const PropertyRow& row) { return row.name == name; });
    return found == rows.end() ? std::nullopt : std::optional(found->value);
}

} // namespace demo
