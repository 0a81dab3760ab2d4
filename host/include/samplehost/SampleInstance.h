// One markup instance of the sample document: the toolkit objects behind it
// and the adapter of the chosen kind over them, all owned here. The containers
// carry the instance id as their identifier.
#pragma once

#include "contracts/host/TypedInstance.h"
#include "samplehost/ObservableKind.h"

#include <memory>
#include <string>

namespace KVXToolkit {
class KVXPropertyContainer;
} // namespace KVXToolkit

namespace samplehost {

class SampleInstance final : public TypedInstance {
public:
    SampleInstance(ObservableKind kind, const std::wstring& instanceId);
    ~SampleInstance() override;
    SampleInstance(const SampleInstance&) = delete;
    SampleInstance& operator=(const SampleInstance&) = delete;

    ObjectFramework::Observable* observable() const override { return observable_.get(); }

    ObservableKind kind() const { return kind_; }
    const std::wstring& instanceId() const { return instanceId_; }

    // The container that holds the instance's own properties; null for ObservableKind::None.
    KVXToolkit::KVXPropertyContainer* properties() const;
    // The definition of a stored legacy instance; null for the other kinds.
    KVXToolkit::KVXObjectDefinition* definition() const { return definition_.get(); }

private:
    ObservableKind kind_;
    std::wstring instanceId_;
    std::unique_ptr<KVXToolkit::KVXContentElement> element_;
    std::unique_ptr<KVXToolkit::KVXContentInstance> contentInstance_;
    std::unique_ptr<KVXToolkit::KVXDefinedObjectInstance> definedInstance_;
    std::unique_ptr<KVXToolkit::KVXObjectDefinition> definition_;
    std::unique_ptr<ObjectFramework::Observable> observable_;
};

} // namespace samplehost
