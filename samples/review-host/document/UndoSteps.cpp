// The creations and deletions that `undo` takes back, each with its command delta.
#include "document/UndoSteps.h"

#include "DemoConstants.h"
#include "console/Failures.h"
#include "console/HResultNames.h"
#include "console/Text.h"
#include "viewer/DrawingObject.h"
#include "viewer/HostInstances.h"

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

void CreationUndo::undo(ReviewHost& host, MarkupNames& names, HostSteps& steps, Output& out)
{
    const std::optional<NamedMarkup> named = names.byName(markup().name);
    TypedInstance* current = nullptr;
    ComPtr<IMetaData2> metaData;
    ComPtr<IIdMapItem> drawing;
    const bool mapped = named && named->mapped;
    if (mapped) {
        check(host.idMap().getMetaDataFromId(named->id, &metaData), L"getMetaDataFromId");
        check(host.idMap().getDrawObjectFromId(named->id, &drawing), L"getDrawObjectFromId");
        current = instanceOf(*metaData.Get());
        // Out of the map first: the deletion message reads the instance, which the undo takes away.
        check(steps.run(L"unmap", [&] { return host.idMap().unmap(named->id); }), L"unmap");
    }
    const HRESULT undone =
        steps.run(L"UndoCreateMetaData", [&] { return host.factory().UndoCreateMetaData(heldDelta()); });
    if (FAILED(undone)) {
        // Back into the map as it was; the listeners, who heard of its deletion, hear of its return.
        if (mapped && SUCCEEDED(host.idMap().addDrawObjectMapping(named->id, drawing.Get())) &&
            SUCCEEDED(host.idMap().addMetaDataMapping(named->id, metaData.Get()))) {
            metaData->_FireCreationEvent();
        }
        throw ComFailure(L"UndoCreateMetaData", undone);
    }
    if (mapped) {
        names.setMapped(markup().name, false);
    }
    // A markup whose deletion was undone lives in an instance of the host's own
    // making, which the helper's undo record does not know.
    if (current && host.document().contains(current)) {
        host.document().remove(current);
    }
    out.line(L"  " + markup().name + L": creation undone; markup " + std::to_wstring(markup().id) +
             L" is gone from the document");
}

void DeletionUndo::undo(ReviewHost& host, MarkupNames& names, HostSteps& steps, Output& out)
{
    RestoredInstance instance(host.document(), kind_, markup().instanceId);
    KVXToolkit::KVXPropertyContainer* container = instance.get().properties();
    for (const KVXToolkit::KVXProperty& property : properties_) {
        container->addProperty(new KVXToolkit::KVXProperty(property), true);
    }

    ComPtr<IMetaData2> metaData;
    const hostcom::ScopedBstr page(kPageDescriptor);
    check(steps.run(L"CreateMetaDataFromInstance",
                    [&] {
                        return host.factory().CreateMetaDataFromInstance(instanceHandle(instance.get()), page.get(),
                                                                         &metaData);
                    }),
          L"CreateMetaDataFromInstance");
    ComPtr<IMetaData3> record;
    check(metaData.As(&record), L"QueryInterface(IMetaData3)");
    hostcom::ScopedBstr shape;
    check(record->get_displayType(shape.receive()), L"get_displayType");
    const ComPtr<DrawingObject> drawing = DrawingObject::create(bstrText(shape.get()));
    // Mapped before the record is restored, which uses up the delta: until then a failure keeps the step whole.
    IIdMap3& idMap = host.idMap();
    try {
        check(
            steps.run(L"addDrawObjectMapping", [&] { return idMap.addDrawObjectMapping(markup().id, drawing.Get()); }),
            L"addDrawObjectMapping");
        check(steps.run(L"addMetaDataMapping", [&] { return idMap.addMetaDataMapping(markup().id, metaData.Get()); }),
              L"addMetaDataMapping");
        bool called = false;
        const HRESULT restored = steps.run(L"UndoDeleteMetaData", [&] {
            called = true;
            return host.factory().UndoDeleteMetaData(metaData.Get(), heldDelta());
        });
        if (called) {
            // The delta is gone, whatever the answer.
            spend();
        }
        check(restored, L"UndoDeleteMetaData");
    } catch (...) {
        idMap.unmap(markup().id);
        throw;
    }
    instance.keep();
    names.setMapped(markup().name, true);
    // The viewer's listeners heard of the deletion; they hear of the markup's return the same way.
    const HRESULT told = steps.run(L"_FireCreationEvent", [&] { return metaData->_FireCreationEvent(); });
    out.line(L"  " + markup().name + L": deletion undone; back as markup " + std::to_wstring(markup().id) + L" [" +
             markup().instanceId + L"]" +
             (FAILED(told) ? L"; the listeners were not told: _FireCreationEvent failed with " + describeHresult(told)
                           : L""));
}

} // namespace demo
