#include "UndoSteps.h"

#include "DemoConstants.h"
#include "DrawingObject.h"
#include "Failures.h"
#include "HostInstances.h"
#include "Text.h"

#include "contracts/kvx/KVXPropertyContainer.h"

using Microsoft::WRL::ComPtr;

namespace demo {

namespace {

// An instance put back into the document, taken out again unless the restore completes.
class RestoredInstance {
public:
    RestoredInstance(samplehost::SampleDocument& document, samplehost::ObservableKind kind,
                     const std::wstring& instanceId)
        : document_(document), instance_(&document.add(kind, instanceId))
    {
    }
    ~RestoredInstance()
    {
        if (instance_) {
            document_.remove(instance_);
        }
    }
    RestoredInstance(const RestoredInstance&) = delete;
    RestoredInstance& operator=(const RestoredInstance&) = delete;

    samplehost::SampleInstance& get() const { return *instance_; }
    void keep() { instance_ = nullptr; }

private:
    samplehost::SampleDocument& document_;
    samplehost::SampleInstance* instance_;
};

} // namespace

void CreationUndo::undo(ReviewHost& host, MarkupNames& names, Output& out)
{
    const std::optional<NamedMarkup> named = names.byName(markup().name);
    TypedInstance* current = nullptr;
    if (named && named->mapped) {
        ComPtr<IMetaData2> metaData;
        check(host.idMap().getMetaDataFromId(named->id, &metaData), L"getMetaDataFromId");
        current = instanceOf(*metaData.Get());
        // Out of the map first: the deletion message reads the instance, which the undo takes away.
        check(host.idMap().unmap(named->id), L"unmap");
        names.setMapped(markup().name, false);
    }
    check(host.factory().UndoCreateMetaData(heldDelta()), L"UndoCreateMetaData");
    // A markup whose deletion was undone lives in an instance of the host's own
    // making, which the helper's undo record does not know.
    if (current && host.document().contains(current)) {
        host.document().remove(current);
    }
    out.line(L"  " + markup().name + L": creation undone; markup " + std::to_wstring(markup().id) +
             L" is gone from the document");
}

void DeletionUndo::undo(ReviewHost& host, MarkupNames& names, Output& out)
{
    RestoredInstance instance(host.document(), kind_, markup().instanceId);
    KVXToolkit::KVXPropertyContainer* container = instance.get().properties();
    for (const KVXToolkit::KVXProperty& property : properties_) {
        container->addProperty(new KVXToolkit::KVXProperty(property), true);
    }

    ComPtr<IMetaData2> metaData;
    const hostcom::ScopedBstr page(kPageDescriptor);
    check(host.factory().CreateMetaDataFromInstance(instanceHandle(instance.get()), page.get(), &metaData),
          L"CreateMetaDataFromInstance");
    check(host.factory().UndoDeleteMetaData(metaData.Get(), heldDelta()), L"UndoDeleteMetaData");
    instance.keep();

    ComPtr<IMetaData3> record;
    check(metaData.As(&record), L"QueryInterface(IMetaData3)");
    hostcom::ScopedBstr shape;
    check(record->get_displayType(shape.receive()), L"get_displayType");
    const ComPtr<DrawingObject> drawing = DrawingObject::create(bstrText(shape.get()));
    check(host.idMap().addDrawObjectMapping(markup().id, drawing.Get()), L"addDrawObjectMapping");
    check(host.idMap().addMetaDataMapping(markup().id, metaData.Get()), L"addMetaDataMapping");
    names.setMapped(markup().name, true);
    // The viewer's listeners heard of the deletion; they hear of the markup's return the same way.
    check(metaData->_FireCreationEvent(), L"_FireCreationEvent");
    out.line(L"  " + markup().name + L": deletion undone; back as markup " + std::to_wstring(markup().id) + L" [" +
             markup().instanceId + L"]");
}

} // namespace demo
