// A saved review document as the sample host writes it: every instance of the
// document with all its properties, the markup id and session name of each
// mapped one, the parent links, and the ids that the next creation gets. The
// text is JSON; README.md ("The review document file") describes its fields.
#pragma once

#include "DemoConstants.h"
#include "document/PropertyLists.h"

#include <Tessel.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// The format version this host writes; files of an older or equal version are read.
inline constexpr int kDocumentVersion = 1;
inline constexpr char kDocumentFormat[] = "tessel-review";

struct StoredProperty {
    std::wstring name;
    std::wstring value;
    std::wstring category;
    std::wstring type;
    std::wstring units;
};

// Each instance's list, from a pool of its own (see PropertyLists.h).
using PropertyList = std::vector<StoredProperty, PropertyListAllocator<StoredProperty>>;

struct StoredInstance {
    std::wstring instanceId;
    // Present when the markup is in the id map.
    std::optional<MarkupId> markupId;
    // The name the session gave it; empty when none.
    std::wstring name;
    // The parent's instance id, as "ParentId" holds it; empty when the markup is
    // no reply. The parent may be gone from the document.
    std::wstring parent;
    // The instance id the markup had in the document that a merge brought it
    // from, when the merge gave it a fresh one; empty otherwise. A later merge
    // of a copy of that document joins the markup again by it.
    std::wstring renumberedFrom;
    PropertyList properties;
};

struct StoredDocument {
    // One beyond kLastMarkupId when every markup id is used.
    std::int64_t nextMarkupId = 1;
    // 0 when every instance number is used.
    std::int64_t nextInstanceNumber = kFirstInstanceNumber;
    std::vector<StoredInstance> instances;
};

// The document as UTF-8 JSON text.
std::string writeDocument(const StoredDocument& document);

// The document that the text holds. Throws DocumentError (from Failures.h)
// for a text that is empty, truncated, not JSON, of another or a newer format,
// that gives a field twice in one object, holds a NUL byte anywhere (inside a
// text or after the document's end) or nests deeper
// than a document does, or whose fields are missing, mistyped, out of range or
// contradict each other (duplicate ids, next ids that collide with stored ones).
// Its time is in proportion to the length of the text.
StoredDocument readDocument(std::string_view text);

// The number that a generated instance id carries (TESSEL_INSTANCE_ID_PREFIX and
// digits), or nothing for any other text.
std::optional<long> instanceNumberOf(std::wstring_view instanceId);

// The instance id that a number makes: TESSEL_INSTANCE_ID_PREFIX and its digits.
std::wstring instanceIdText(std::int64_t number);

} // namespace demo
