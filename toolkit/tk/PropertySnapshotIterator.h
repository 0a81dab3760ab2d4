// An iterator over a copy of a sequence of property pointers, taken when it is
// made, so that changes to the source do not disturb it.
#pragma once

#include "contracts/kvx/KVXIterator.h"

#include <utility>
#include <vector>

namespace KVXToolkit {

class KVXProperty;

class PropertySnapshotIterator final : public KVXCore::KVXIterator<KVXProperty*> {
public:
    explicit PropertySnapshotIterator(std::vector<KVXProperty*> properties) : properties_(std::move(properties)) {}

    bool valid() const override { return position_ < properties_.size(); }
    void next() override { ++position_; }
    KVXProperty* get() const override { return properties_[position_]; }

private:
    std::vector<KVXProperty*> properties_;
    std::size_t position_ = 0;
};

} // namespace KVXToolkit
