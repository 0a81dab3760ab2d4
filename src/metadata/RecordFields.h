// Several properties of a markup's record read in one collection of its instance's properties,
// by the rules of the getters: the first property of a name in that name's category gives the
// text; a name without such a property fails its read, and so does every name when the
// collection gives no property at all.
#pragma once

#include "metadata/MarkupRecord.h"
#include "objectframework/ObservablePropertiesProvider.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXString.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

class RecordFields : public ObjectFramework::ObservablePropertiesProvider {
public:
    // The properties of the schema's fields that the map report shows. Throws std::bad_alloc.
    static RecordFields reported();

    // Forgets what the last collection found, so that every read has failed.
    void clear();

    // The text of a wanted property, or nothing when its read failed.
    std::optional<std::wstring>& operator[](const record::Property& property);

    void acceptProperty(KVXToolkit::KVXProperty* property) override;

private:
    // A property's name is matched by a key made of its length and its first and last
    // characters, which sorts the wanted names into slots; only the names of its slot are
    // compared with it.
    static constexpr std::size_t kSlots = 64;
    static constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
    static std::size_t slotOf(const KVXCore::KVXString& name);

    RecordFields() { slots_.fill(kNoField); }
    void want(const record::Property& property);

    struct Field {
        const record::Property* property;
        KVXCore::KVXString name;
        const KVXCore::KVXString* category;
        std::optional<std::wstring> text;
        // The next wanted name of the same slot.
        std::size_t next;
    };
    std::vector<Field> fields_;
    // The first wanted name of each slot.
    std::array<std::size_t, kSlots> slots_;
    std::size_t missing_ = 0;
};

} // namespace tessel
