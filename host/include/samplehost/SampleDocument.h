// The sample viewer's document: the markup instances it holds, owned here.
#pragma once

#include "samplehost/ObservableKind.h"
#include "samplehost/SampleInstance.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace samplehost {

class SampleDocument {
public:
    SampleDocument() = default;
    SampleDocument(const SampleDocument&) = delete;
    SampleDocument& operator=(const SampleDocument&) = delete;

    SampleInstance& add(ObservableKind kind, const std::wstring& instanceId);
    // Destroys the instance; false when it is not one of this document's.
    bool remove(const TypedInstance* instance);
    bool contains(const TypedInstance* instance) const;
    // The first instance of that id, or null.
    SampleInstance* find(std::wstring_view instanceId) const;
    std::size_t size() const { return instances_.size(); }
    // In the order they were added.
    SampleInstance& at(std::size_t index) const { return *instances_.at(index); }

private:
    std::vector<std::unique_ptr<SampleInstance>> instances_;
};

} // namespace samplehost
