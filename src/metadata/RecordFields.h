// Several properties of a markup's record read by name, each by the rules of its getter: the
// first property of the name in that name's category gives the text, and a name without such a
// property fails its read. The texts land in one buffer that the caller reuses, so that reading
// many records makes no text of its own per field.
#pragma once

#include "metadata/MarkupRecord.h"

#include "contracts/kvx/KVXString.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// Where a text read into a buffer stands in it; a read that failed has none.
struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool read = false;

    // The text in the buffer it was read into; empty for a failed read.
    std::wstring_view in(const std::wstring& buffer) const
    {
        return read ? std::wstring_view(buffer).substr(start, length) : std::wstring_view();
    }
};

class RecordFields {
public:
    // The properties to read, each named once, in the order their spans are given. Throws
    // std::bad_alloc.
    explicit RecordFields(std::initializer_list<const record::Property*> wanted)
        : RecordFields(wanted.begin(), wanted.size())
    {
    }

    // The properties of the schema's fields that the map report shows, in the schema's order.
    // Throws std::bad_alloc.
    static RecordFields reported();

    std::size_t size() const { return fields_.size(); }

    // The position of a wanted property among the spans. Throws std::logic_error for a property
    // that is not wanted.
    std::size_t positionOf(const record::Property& property) const;

    // The position of the wanted property that a property of this name and category is, or
    // kNotWanted.
    static constexpr std::size_t kNotWanted = static_cast<std::size_t>(-1);
    std::size_t positionOf(const KVXCore::KVXString& name, const KVXCore::KVXString& category) const;

private:
    RecordFields(const record::Property* const* wanted, std::size_t count);

    // A property's name is matched by a key made of its length and its first and last
    // characters, which sorts the wanted names into slots; only the names of its slot are
    // compared with it.
    static constexpr std::size_t kSlots = 64;
    static std::size_t slotOf(const KVXCore::KVXString& name);

    struct Field {
        const record::Property* property;
        KVXCore::KVXString name;
        const KVXCore::KVXString* category;
        // The next wanted name of the same slot.
        std::size_t next;
    };
    std::vector<Field> fields_;
    // The first wanted name of each slot.
    std::array<std::size_t, kSlots> slots_;
};

} // namespace tessel
