// What `undo` can take back: a creation or a deletion, each with the command
// delta that Tessel handed out for it. Undoing the last step first keeps the
// document and the id map in step with what the session did.
#pragma once

#include "console/Output.h"
#include "viewer/HostSteps.h"
#include "viewer/MarkupNames.h"
#include "viewer/ReviewHost.h"

#include "contracts/kvx/KVXProperty.h"
#include "hostcom/Scoped.h"
#include "samplehost/ObservableKind.h"

#include <string>
#include <vector>

namespace demo {

class UndoStep {
public:
    explicit UndoStep(NamedMarkup markup) : markup_(std::move(markup)) {}
    virtual ~UndoStep() = default;
    UndoStep(const UndoStep&) = delete;
    UndoStep& operator=(const UndoStep&) = delete;

    const NamedMarkup& markup() const { return markup_; }
    // Where Tessel puts the command delta of the step.
    VARIANT* delta() { return delta_.receive(); }

    const VARIANT& heldDelta() const { return delta_.get(); }
    // Whether Tessel handed out a delta for the step.
    bool undoable() const { return delta_.get().vt == VT_BYREF; }

    // "creation", "deletion": what the step takes back.
    virtual std::wstring_view action() const = 0;
    // Throws ComFailure when a call fails, having put the document back as it
    // was; the step then stays to be undone again, unless it is spent.
    virtual void undo(ReviewHost& host, MarkupNames& names, HostSteps& steps, Output& out) = 0;
    // Whether a failed undo used up what the step needs, so that it cannot be tried again.
    bool spent() const { return spent_; }

protected:
    void spend() { spent_ = true; }

private:
    NamedMarkup markup_;
    // A bare VT_BYREF handle, which VariantClear leaves alone: the record
    // behind it is not the VARIANT's to free.
    hostcom::ScopedVariant delta_;
    bool spent_ = false;
};

// A creation's delta names the helper's undo record, which the helper owns.
class CreationUndo final : public UndoStep {
public:
    using UndoStep::UndoStep;

    std::wstring_view action() const override { return L"creation"; }
    void undo(ReviewHost& host, MarkupNames& names, HostSteps& steps, Output& out) override;
};

// A deletion's delta names Tessel's snapshot of the metadata, which only
// UndoDeleteMetaData frees (whatever it answers); one that is never undone
// stays until the process ends. The instance itself is the host's to bring back: the step keeps a copy
// of its properties and its kind.
class DeletionUndo final : public UndoStep {
public:
    DeletionUndo(NamedMarkup markup, samplehost::ObservableKind kind, std::vector<KVXToolkit::KVXProperty> properties)
        : UndoStep(std::move(markup)), kind_(kind), properties_(std::move(properties))
    {
    }

    std::wstring_view action() const override { return L"deletion"; }
    void undo(ReviewHost& host, MarkupNames& names, HostSteps& steps, Output& out) override;

private:
    samplehost::ObservableKind kind_;
    std::vector<KVXToolkit::KVXProperty> properties_;
};

} // namespace demo
