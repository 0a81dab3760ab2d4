#include "idmap/MarkupTypeNames.h"

#include "idmap/IdMapConstants.h"
#include "locale/ResourceStrings.h"

namespace tessel {

MarkupTypeNames::MarkupTypeNames()
{
    rows_.reserve(std::size(idmap::kMarkupTypeNames));
    for (const idmap::MarkupTypeNameRow& row : idmap::kMarkupTypeNames) {
        rows_.push_back({ScopedBstr(row.displayType), row.stringId});
        names_.emplace(row.stringId, loadResourceString(row.stringId));
    }
    names_.emplace(idmap::kDefaultTypeNameId, loadResourceString(idmap::kDefaultTypeNameId));
}

unsigned MarkupTypeNames::stringIdOf(BSTR displayType) const
{
    for (const Row& row : rows_) {
        if (VarBstrCmp(displayType, row.displayType.get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ) {
            return row.stringId;
        }
    }
    return idmap::kDefaultTypeNameId;
}

const std::wstring& MarkupTypeNames::nameOf(BSTR displayType) const
{
    return names_.at(stringIdOf(displayType));
}

} // namespace tessel
