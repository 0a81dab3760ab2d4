// Several properties of a markup's record read by name, each by the rules of its getter: the
// first property of the name in that name's category gives the text, and a name without such a
// property fails its read. The texts land in one buffer that the caller reuses, so that reading
// many records makes no text of its own per field.
#pragma once

#include "metadata/MarkupRecord.h"

#include "contracts/kvx/KVXString.h"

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
    // The properties to read, in the order their spans are given. Throws std::bad_alloc.
    explicit RecordFields(std::initializer_list<const record::Property*> wanted);

    std::size_t size() const { return fields_.size(); }
    const KVXCore::KVXString& name(std::size_t position) const { return fields_[position].name; }
    const KVXCore::KVXString& category(std::size_t position) const { return *fields_[position].category; }

private:
    struct Field {
        KVXCore::KVXString name;
        const KVXCore::KVXString* category;
    };
    std::vector<Field> fields_;
};

} // namespace tessel
