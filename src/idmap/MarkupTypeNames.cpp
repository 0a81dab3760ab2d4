#include "idmap/MarkupTypeNames.h"

#include "idmap/IdMapConstants.h"
#include "com/Scoped.h"
#include "locale/ResourceStrings.h"

namespace tessel {

unsigned MarkupTypeNames::stringIdOf(BSTR displayType)
{
    for (const idmap::MarkupTypeNameRow& row : idmap::kMarkupTypeNames) {
        if (VarBstrCmp(displayType, ScopedBstr(row.displayType).get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ) {
            return row.stringId;
        }
    }
    return idmap::kDefaultTypeNameId;
}

const std::wstring& MarkupTypeNames::nameOf(std::wstring_view displayType)
{
    if (const auto known = byDisplayType_.find(displayType); known != byDisplayType_.end()) {
        return *known->second;
    }
    const ScopedBstr asked(displayType.data(), static_cast<UINT>(displayType.size()));
    const std::wstring& name = nameOfString(stringIdOf(asked.get()));
    byDisplayType_.emplace(std::wstring(displayType), &name);
    return name;
}

const std::wstring& MarkupTypeNames::nameOfString(unsigned stringId)
{
    if (const auto loaded = names_.find(stringId); loaded != names_.end()) {
        return loaded->second;
    }
    return names_.emplace(stringId, loadResourceString(stringId)).first->second;
}

} // namespace tessel
