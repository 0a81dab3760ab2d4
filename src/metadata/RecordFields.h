// Several properties of a markup's record read in one collection of its instance's properties,
// by the rules of the getters: the first property of a name in that name's category gives the
// text; a name without such a property fails its read, and so does every name when the
// collection gives no property at all.
#pragma once

#include "metadata/MarkupRecord.h"
#include "objectframework/ObservablePropertiesProvider.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXString.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

class RecordFields : public ObjectFramework::ObservablePropertiesProvider {
public:
    // The properties to read, each named once. Throws std::bad_alloc.
    explicit RecordFields(std::initializer_list<const record::Property*> wanted);

    // Forgets what the last collection found, so that every read has failed.
    void clear();

    // The text of the wanted property at this position, or nothing when its read failed.
    std::optional<std::wstring>& operator[](std::size_t position) { return fields_[position].text; }

    void acceptProperty(KVXToolkit::KVXProperty* property) override;

private:
    struct Field {
        KVXCore::KVXString name;
        const KVXCore::KVXString* category;
        std::optional<std::wstring> text;
    };
    std::vector<Field> fields_;
    std::size_t missing_ = 0;
};

} // namespace tessel
