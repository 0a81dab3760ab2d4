#include "metadata/RecordFields.h"

namespace tessel {

RecordFields::RecordFields(std::initializer_list<const record::Property*> wanted)
{
    fields_.reserve(wanted.size());
    for (const record::Property* property : wanted) {
        fields_.push_back({KVXCore::KVXString(property->name), &record::categoryOfName(property->name), {}});
    }
    missing_ = fields_.size();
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
    for (Field& field : fields_) {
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
