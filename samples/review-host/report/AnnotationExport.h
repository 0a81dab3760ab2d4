// The open document's markups in the W3C Web Annotation Data Model, as
// JSON-LD: one Annotation per mapped markup, a reply's target being its
// parent's annotation. README.md ("The annotation export") maps every record
// field to its place.
#pragma once

#include "document/StoredDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// Whether export writes annotations to this file: a name that ends in .jsonld.
bool isAnnotationFile(std::wstring_view path);

// The "urn:" form of an instance id, the id of its annotation.
std::wstring annotationId(std::wstring_view instanceId);

// The names that export and import share: the URN prefixes of instances and
// views, the prefix of the record's own fields and its namespace, and the
// purposes of the bodies that hold the record's texts.
inline constexpr char kAnnotationContext[] = "http://www.w3.org/ns/anno.jsonld";
inline constexpr char kRecordPrefix[] = "tessel";
inline constexpr char kRecordNamespace[] = "urn:tessel:record:";
inline constexpr std::wstring_view kInstanceUrn = L"urn:tessel:instance:";
inline constexpr std::wstring_view kViewUrn = L"urn:tessel:view:";
inline constexpr char kDescribing[] = "describing";
inline constexpr char kCommenting[] = "commenting";
// The annotation context names no term for this purpose, and has no default
// vocabulary: only the prefixed form expands to the model's IRI.
inline constexpr char kAssessing[] = "oa:assessing";
inline constexpr char kTagging[] = "tagging";
inline constexpr char kReplying[] = "replying";

// The text of a percent-encoded URN part (UTF-8 bytes); nothing when an escape is broken.
std::optional<std::wstring> percentDecoded(std::string_view text);

// The annotations of the document's mapped markups, in its order, as UTF-8 JSON-LD.
std::string annotationsJson(const StoredDocument& document);

} // namespace demo
