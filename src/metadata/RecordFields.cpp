#include "metadata/RecordFields.h"

namespace tessel {

RecordFields::RecordFields(std::initializer_list<const record::Property*> wanted)
{
    fields_.reserve(wanted.size());
    for (const record::Property* property : wanted) {
        fields_.push_back({KVXCore::KVXString(property->name), &record::categoryOfName(property->name)});
    }
}

} // namespace tessel
