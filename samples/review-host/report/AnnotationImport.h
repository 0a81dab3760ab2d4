// W3C Web Annotations (JSON-LD) read into a stored document, for import: an
// export of this host comes back as it was written, and the annotations of
// other tools become markups by the mapping that README.md ("Importing web
// annotations") documents. What has no place in a markup is refused.
#pragma once

#include "document/StoredDocument.h"

#include <cstdint>
#include <string_view>

namespace demo {

// The markups that the annotations in the text describe, as a stored document
// that merges into the open one. An annotation of another tool gets a
// generated instance id at or below firstFreeNumber (the open document's next
// instance number). Throws DocumentError naming the annotation and the field
// that cannot be mapped, or what is wrong with the text.
StoredDocument readAnnotations(std::string_view text, std::int64_t firstFreeNumber);

} // namespace demo
