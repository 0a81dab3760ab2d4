#include "metadata/RecordFields.h"

namespace tessel {

RecordFields::RecordFields(std::initializer_list<const record::Property*> wanted)
{
    slots_.fill(kNotWanted);
    fields_.reserve(wanted.size());
    for (const record::Property* property : wanted) {
        KVXCore::KVXString name(property->name);
        const std::size_t slot = slotOf(name);
        fields_.push_back({name, &record::categoryOfName(property->name), slots_[slot]});
        slots_[slot] = fields_.size() - 1;
    }
}

std::size_t RecordFields::slotOf(const KVXCore::KVXString& name)
{
    const unsigned length = name.chars();
    if (length == 0) {
        return 0;
    }
    const wchar_t* const text = name;
    return (length * 31u + static_cast<unsigned>(text[0]) * 7u + static_cast<unsigned>(text[length - 1])) % kSlots;
}

std::size_t RecordFields::positionOf(const KVXCore::KVXString& name, const KVXCore::KVXString& category) const
{
    for (std::size_t at = slots_[slotOf(name)]; at != kNotWanted; at = fields_[at].next) {
        if (name == fields_[at].name && category == *fields_[at].category) {
            return at;
        }
    }
    return kNotWanted;
}

} // namespace tessel
