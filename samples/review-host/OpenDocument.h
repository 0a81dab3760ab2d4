// One document open in the review host: the viewer's objects with Tessel's
// factory and id map over them, the names the session gave its markups, the
// steps it can undo, and the ids the next creation gets. Members go in this
// order: the undo steps first, then the host, last the names its printer reads.
#pragma once

#include "MarkupNames.h"
#include "Output.h"
#include "ReviewHost.h"
#include "UndoSteps.h"

#include <memory>
#include <vector>

namespace demo {

struct OpenDocument {
    // Throws ComFailure when Tessel's classes cannot be created or set up.
    explicit OpenDocument(Output& out) : host(out, names) {}
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    MarkupNames names;
    ReviewHost host;
    // The newest last.
    std::vector<std::unique_ptr<UndoStep>> undoSteps;
    // What the id map hands out next, followed as the session creates markups:
    // the id map has no way to tell without using them up.
    MarkupId nextMarkupId = 1;
    long nextInstanceNumber = 2147483646;
};

} // namespace demo
