// The localized type names of the report, looked up by a markup's display type. The display
// types are matched by the OLE Automation comparison under the user default locale with no flags
// (case-sensitive); any other display type, the empty one included, has the default name.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tessel {

// The names of one report. Each display type text is matched once and each name loaded from
// the module's resource instance once, when first asked for.
class MarkupTypeNames {
public:
    // The string id of a display type's name in the locale resource library; a null display type
    // counts as the empty one.
    static unsigned stringIdOf(BSTR displayType);

    // The type name of a display type, the exact text of a BSTR (a null one being the empty
    // text); empty when the resource library lacks the string. The reference stays valid while
    // the object lives. Throws std::bad_alloc.
    const std::wstring& nameOf(std::wstring_view displayType);

private:
    const std::wstring& nameOfString(unsigned stringId);

    // Looked up by the text as it stands, without a string made for the lookup.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    };
    std::unordered_map<std::wstring, const std::wstring*, TextHash, std::equal_to<>> byDisplayType_;
    std::map<unsigned, std::wstring> names_;
};

} // namespace tessel
