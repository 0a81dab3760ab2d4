/*
 * Finds which wanted property a name and category belong to, through a small hash table built once
 * by the constructor. Slots hold positions in the field list, and fields that share a slot are
 * chained by position. Lookups only read the table.
 */
#include "metadata/RecordFields.h"

#include <stdexcept>

namespace tessel {

RecordFields::RecordFields(const record::Property* const* wanted, std::size_t count)
{
    slots_.fill(kNotWanted);
    fields_.reserve(count);
    for (std::size_t at = 0; at < count; ++at) {
        const record::Property* const property = wanted[at];
        KVXCore::KVXString name(property->name);
        const std::size_t slot = slotOf(name);
        // The new field goes to the front of its chain: if positions 0 and 2 share a slot, the
        // slot holds 2, whose next is 0.
        fields_.push_back({property, name, &record::categoryOfName(property->name), slots_[slot]});
        slots_[slot] = fields_.size() - 1;
    }
}

RecordFields RecordFields::reported()
{
    std::array<const record::Property*, record::kFieldCount> wanted{};
    std::size_t count = 0;
    for (const record::Field& field : record::kFields) {
        if (field.reported) {
            wanted[count++] = field.property;
        }
    }
    return RecordFields(wanted.data(), count);
}

std::size_t RecordFields::positionOf(const record::Property& property) const
{
    // Compares addresses, so a copy of a wanted property is not found.
    for (std::size_t at = 0; at < fields_.size(); ++at) {
        if (fields_[at].property == &property) {
            return at;
        }
    }
    throw std::logic_error("a record property that was not wanted");
}

std::size_t RecordFields::slotOf(const KVXCore::KVXString& name)
{
    const unsigned length = name.chars();
    // An empty name has no first or last character to read.
    if (length == 0) {
        return 0;
    }
    const wchar_t* const text = name;
    // For "Ab" this is (62 + 455 + 98) % 64 = 39.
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
