/*
 * Builds the chain of toolkit objects that the chosen kind needs and puts the matching observable
 * on top. The observable and the content instance are given raw pointers to objects held by this
 * instance, so the lower objects are made first.
 */
#include "samplehost/SampleInstance.h"

#include "contracts/kvx/KVXContentElement.h"
#include "contracts/kvx/KVXContentInstance.h"
#include "contracts/kvx/KVXDefinedObjectInstance.h"
#include "contracts/kvx/KVXObjectDefinition.h"
#include "contracts/kvx/KVXString.h"

namespace samplehost {

SampleInstance::SampleInstance(ObservableKind kind, const std::wstring& instanceId)
    : kind_(kind), instanceId_(instanceId)
{
    const KVXCore::KVXString id(instanceId_.c_str());
    switch (kind_) {
    case ObservableKind::ContentElement:
        element_.reset(new KVXToolkit::KVXContentElement(id));
        observable_ = std::make_unique<ObjectFramework::ObservableContentElement>(element_.get());
        break;
    case ObservableKind::ContentInstance:
        element_.reset(new KVXToolkit::KVXContentElement(id));
        contentInstance_.reset(new KVXToolkit::KVXContentInstance(element_.get()));
        observable_ = std::make_unique<ObjectFramework::ObservableInstance>(contentInstance_.get());
        break;
    case ObservableKind::LegacyInstance:
        definedInstance_.reset(new KVXToolkit::KVXDefinedObjectInstance(id));
        observable_ = std::make_unique<ObjectFramework::ObservableLegacyInstance>(definedInstance_.get());
        break;
    case ObservableKind::LegacyStoredInstance:
        definedInstance_.reset(new KVXToolkit::KVXDefinedObjectInstance(id));
        definition_.reset(new KVXToolkit::KVXObjectDefinition());
        observable_ = std::make_unique<ObjectFramework::ObservableLegacyStoredInstance>(definedInstance_.get(),
                                                                                        definition_.get());
        break;
    // All pointers stay null, so observable() and properties() both give null.
    case ObservableKind::None:
        break;
    }
}

// Members go in reverse order of declaration: the observable first, then the objects it was given.
// Reordering the fields would change that.
SampleInstance::~SampleInstance() = default;

KVXToolkit::KVXPropertyContainer* SampleInstance::properties() const
{
    // Both content kinds have an element, and for ContentInstance it is the element, not the
    // content instance, that is returned.
    if (element_) {
        return element_.get();
    }
    return definedInstance_.get();
}

} // namespace samplehost
