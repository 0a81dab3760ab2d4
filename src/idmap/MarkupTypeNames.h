// The localized type names of the report, looked up by a markup's display type. The display
// types are matched by the OLE Automation comparison under the user default locale with no flags
// (case-sensitive); any other display type, the empty one included, has the default name.
#pragma once

#include "com/Scoped.h"

#include <oleauto.h>

#include <map>
#include <string>
#include <vector>

namespace tessel {

// Loads the names from the module's resource instance when made, for the use of one report.
class MarkupTypeNames {
public:
    // Throws std::bad_alloc.
    MarkupTypeNames();

    // The string id of a display type's name in the locale resource library.
    unsigned stringIdOf(BSTR displayType) const;
    // The type name of a display type; empty when the resource library lacks the string.
    const std::wstring& nameOf(BSTR displayType) const;

private:
    struct Row {
        ScopedBstr displayType;
        unsigned stringId;
    };
    std::vector<Row> rows_;
    std::map<unsigned, std::wstring> names_;
};

} // namespace tessel
