// The review document read through the JSON library's tree, the model of the host's streaming reader.
#pragma once

#include "document/StoredDocument.h"

#include <string_view>

namespace demotest {

// What demo::readDocument gives for the text, or the DocumentError it throws, read another way.
demo::StoredDocument readDocumentAsTree(std::string_view text);

} // namespace demotest
