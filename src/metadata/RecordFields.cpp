#include "metadata/RecordFields.h"

#include <stdexcept>

namespace tessel {

RecordFields RecordFields::reported()
{
    RecordFields fields;
    for (const record::Field& field : record::kFields) {
        if (field.reported) {
            fields.want(*field.property);
        }
    }
    return fields;
}

void RecordFields::want(const record::Property& property)
{
    KVXCore::KVXString name(property.name);
    const std::size_t slot = slotOf(name);
    fields_.push_back({&property, name, &record::categoryOfName(property.name), {}, slots_[slot]});
    slots_[slot] = fields_.size() - 1;
    ++missing_;
}

std::optional<std::wstring>& RecordFields::operator[](const record::Property& property)
{
    for (Field& field : fields_) {
        if (field.property == &property) {
            return field.text;
        }
    }
    throw std::logic_error("a record property that was not wanted");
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

void RecordFields::clear()
{
    for (Field& field : fields_) {
        field.text.reset();
    }
    missing_ = fields_.size();
}

void RecordFields::acceptProperty(KVXToolkit::KVXProperty* property)
{
    if (missing_ == 0) {
        return;
    }
    for (std::size_t at = slots_[slotOf(property->name())]; at != kNoField; at = fields_[at].next) {
        Field& field = fields_[at];
        // A property that comes later under a name already found does not count.
        if (!field.text && property->name() == field.name && property->category() == *field.category) {
            const wchar_t* const value = property->value();
            field.text.emplace(value ? value : L"");
            --missing_;
            return;
        }
    }
}

} // namespace tessel
