// The open document's markups in the W3C Web Annotation Data Model, as
// JSON-LD: one Annotation per mapped markup, a reply's target being its
// parent's annotation. README.md ("The annotation export") maps every record
// field to its place.
#pragma once

#include "document/StoredDocument.h"

#include <string>
#include <string_view>

namespace demo {

// Whether export writes annotations to this file: a name that ends in .jsonld.
bool isAnnotationFile(std::wstring_view path);

// The "urn:" form of an instance id, the id of its annotation.
std::wstring annotationId(std::wstring_view instanceId);

// The annotations of the document's mapped markups, in its order, as UTF-8 JSON-LD.
std::string annotationsJson(const StoredDocument& document);

} // namespace demo
