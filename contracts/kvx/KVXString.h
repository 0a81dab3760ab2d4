// The toolkit's UTF-16 text, with its storage in the core library.
//
// A string remembers whether it was ever given a text: a default-constructed
// string and one made from a null pointer convert to a null `const wchar_t*`,
// while one made from L"" converts to L"". Both count as the empty text in
// chars(), == and <, so callers must treat a null conversion as empty.
#pragma once

#include "contracts/kvx/KVXExport.h"

#include <compare>

namespace KVXCore {

class KVXString {
public:
    KVXCORE_API KVXString();
    KVXCORE_API KVXString(const wchar_t* text);
    KVXCORE_API KVXString(const KVXString& other);
    KVXCORE_API KVXString& operator=(const KVXString& other);
    KVXCORE_API ~KVXString();

    // Null for a string that was never given a text; see the file comment.
    operator const wchar_t*() const { return text_; }

    unsigned chars() const { return length_; }

    // Exact comparison by code unit; null equals the empty text.
    KVXCORE_API bool operator==(const wchar_t* text) const;
    KVXCORE_API bool operator==(const KVXString& other) const;

    // Map-key order: by code unit, a prefix before its extensions. The
    // three-way form gives the same order; without it, comparisons of pairs
    // and tuples of strings would fall back on comparing the text pointers.
    KVXCORE_API bool operator<(const KVXString& other) const;
    KVXCORE_API std::strong_ordering operator<=>(const KVXString& other) const;

private:
    void assign(const wchar_t* text, unsigned length);

    wchar_t* text_;
    unsigned length_;
};

} // namespace KVXCore
