// The metadata properties that a session may put by name, each with its put
// on IMetaData3. Status and notes have commands of their own.
#pragma once

#include <Tessel.h>

#include <string_view>

namespace demo {

struct MarkupProperty {
    std::wstring_view name;
    HRESULT (STDMETHODCALLTYPE IMetaData3::*put)(BSTR value);
    // The method's name, for a failure report.
    std::wstring_view call;
};

// The property of that name (letter case ignored); throws CommandError naming the properties there are.
const MarkupProperty& markupProperty(std::wstring_view name);

} // namespace demo
