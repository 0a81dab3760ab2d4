#include "metadata/MarkupRecord.h"

#include <initializer_list>

namespace tessel::record {

using KVXCore::KVXString;

const KVXString& categoryText(bool hidden)
{
    static const KVXString plain(L"");
    static const KVXString hiddenCategory(kHiddenCategory);
    return hidden ? hiddenCategory : plain;
}

const KVXString& typeText(bool timeInstant)
{
    static const KVXString stringType(kStringType);
    static const KVXString timeInstantType(kTimeInstantType);
    return timeInstant ? timeInstantType : stringType;
}

const KVXString& categoryOfName(const wchar_t* name)
{
    return categoryText(name && name[0] == L'_');
}

bool isRecordProperty(const KVXString& name, const KVXString& category)
{
    if (category == kMarkupCategory) {
        return true;
    }
    if (category.chars() == 0) {
        for (const Property* plain : {&kStatus, &kAuthor, &kCreated, &kModified, &kLabel, &kHistory, &kName}) {
            if (name == plain->name) {
                return true;
            }
        }
        return false;
    }
    return category == kHiddenCategory && (name == kVersion.name || name == kView.name);
}

} // namespace tessel::record
