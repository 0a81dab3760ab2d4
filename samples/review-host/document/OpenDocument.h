// One document open in the review host: the viewer's objects with Tessel's
// factory and id map over them, the names the session gave its markups, the
// steps it can undo, the ids the next creation gets, and whether it has
// changes that no save holds. Members are destroyed in the reverse of their
// order here: the undo steps first (their deltas name records the host's
// helper keeps), then the host, last the names its printer reads.
#pragma once

#include "console/Output.h"
#include "document/StoredDocument.h"
#include "document/UndoSteps.h"
#include "viewer/MarkupNames.h"
#include "viewer/ReviewHost.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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
    // The ids the next creation gets at least, followed as the session creates
    // markups: the id map's own sequences know nothing of the ids of a saved
    // session, and have no way to be told but one call per id.
    std::int64_t nextMarkupId = 1;
    std::int64_t nextInstanceNumber = kFirstInstanceNumber;
    // The instance ids that merges renumbered markups from, by their ids here
    // (kept for saving; entries of instances gone since are not saved).
    std::unordered_map<std::wstring, std::wstring> renumberedFrom;
    // The file it was opened from or last saved to, where a save without a file goes.
    std::optional<std::wstring> path;
    // Whether anything has changed since it was opened or last saved.
    bool changed = false;
};

} // namespace demo
