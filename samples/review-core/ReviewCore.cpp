// The review core's calls into Tessel, each step in the order Tessel needs it, and what each
// failure takes back.
#include "ReviewCore.h"

#include "contracts/kvx/KVXPropertyContainer.h"

#include <cstdio>
#include <memory>
#include <utility>

using Microsoft::WRL::ComPtr;

namespace reviewcore {

namespace {

std::string describe(const std::wstring& call, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string(call.begin(), call.end()) + " failed with " + code;
}

template <class Interface>
ComPtr<Interface> createByProgId(const wchar_t* progId)
{
    const std::wstring name(progId);
    CLSID clsid;
    check(CLSIDFromProgID(progId, &clsid), L"CLSIDFromProgID(" + name + L")");
    ComPtr<Interface> object;
    check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
          L"CoCreateInstance(" + name + L")");
    return object;
}

// The instance a metadata object is bound to, or null.
TypedInstance* boundInstance(IMetaData2& metaData)
{
    VARIANT handle;
    VariantInit(&handle);
    check(metaData.get__Instance(&handle), L"get__Instance");
    // A bare VT_BYREF handle: nothing to clear.
    return V_VT(&handle) == VT_BYREF ? static_cast<TypedInstance*>(V_BYREF(&handle)) : nullptr;
}

// Room for one more step, made before a step changes anything so that recording it cannot fail
// afterwards; the room grows by doubling, so that a long session does not copy the list each time.
template <class Item>
void reserveOneMore(std::vector<Item>& items)
{
    if (items.size() == items.capacity()) {
        items.reserve(items.empty() ? 16 : items.size() * 2);
    }
}

} // namespace

CallFailed::CallFailed(std::wstring call, HRESULT result)
    : std::runtime_error(describe(call, result)), call_(std::move(call)), result_(result)
{
}

void check(HRESULT hr, const std::wstring& call)
{
    if (FAILED(hr)) {
        throw CallFailed(call, hr);
    }
}

Bstr::Bstr(const std::wstring& text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
{
    if (!text_) {
        throw std::bad_alloc();
    }
}

BSTR* Bstr::receive()
{
    SysFreeString(text_);
    text_ = nullptr;
    return &text_;
}

ComPtr<Drawing> Drawing::create(std::wstring shape)
{
    return ComPtr<Drawing>(new Drawing(std::move(shape)));
}

STDMETHODIMP Drawing::get_Id(MarkupId* id)
{
    if (!id) {
        return E_POINTER;
    }
    *id = id_;
    return S_OK;
}

STDMETHODIMP Drawing::put_Id(MarkupId id)
{
    id_ = id;
    return S_OK;
}

VARIANT instanceHandle(TypedInstance& instance)
{
    VARIANT handle;
    VariantInit(&handle);
    V_VT(&handle) = VT_BYREF;
    V_BYREF(&handle) = &instance;
    return handle;
}

std::vector<KVXToolkit::KVXProperty> copyProperties(const samplehost::SampleInstance& instance)
{
    std::vector<KVXToolkit::KVXProperty> copies;
    const KVXToolkit::KVXPropertyContainer* container = instance.properties();
    if (!container) {
        return copies;
    }
    const std::unique_ptr<KVXCore::KVXIterator<KVXToolkit::KVXProperty*>> properties(
        container->getPropertiesInOrder(KVXCore::KVXString()));
    for (; properties && properties->valid(); properties->next()) {
        copies.push_back(*properties->get());
    }
    return copies;
}

ReviewCore::ReviewCore(samplehost::SampleDocument& document,
                       const std::function<void(samplehost::SampleTypedInstanceHelper&)>& prepare)
    : document_(document), viewer_(samplehost::SampleViewer::create(&document)),
      factory_(createByProgId<IMetaDataFactory4>(kFactoryProgId)), idMap_(createByProgId<IIdMap3>(kIdMapProgId))
{
    // The viewer first: the factory introduces the helper to the viewer's document when it gets it.
    check(factory_->put__Viewer(viewer_.Get()), L"put__Viewer");

    auto helper = std::make_unique<samplehost::SampleTypedInstanceHelper>();
    // The id map finds a markup by its instance id only in instances of this kind.
    helper->setObservableKind(samplehost::ObservableKind::LegacyInstance);
    if (prepare) {
        prepare(*helper);
    }
    VARIANT handle;
    VariantInit(&handle);
    V_VT(&handle) = VT_BYREF;
    V_BYREF(&handle) = helper.get();
    // Handed over as a VT_BYREF handle, the helper is the factory's from now on, whatever it answers.
    const HRESULT handed = factory_->put__TypedInstanceHelper(handle);
    static_cast<void>(helper.release());
    check(handed, L"put__TypedInstanceHelper");
}

Markup ReviewCore::create(const MarkupFields& fields)
{
    reserveOneMore(steps_);
    Markup markup;
    check(idMap_->getNextMarkupId(&markup.id), L"getNextMarkupId");
    Bstr instanceId;
    check(idMap_->getNextInstanceId(instanceId.receive()), L"getNextInstanceId");
    markup.instanceId = instanceId.text();

    Step step;
    step.id = markup.id;
    step.instanceId = markup.instanceId;
    VariantInit(&step.delta);
    try {
        const Bstr author(fields.author), label(fields.label), history(L""), name(fields.name), view(fields.view),
            markupType(fields.markupType), displayType(fields.displayType), parent(fields.parentInstanceId);
        check(factory_->CreateMetaData(instanceId.get(), author.get(), label.get(), history.get(), name.get(),
                                       view.get(), markupType.get(), displayType.get(), parent.get(), VARIANT_TRUE,
                                       &step.delta, &markup.metaData),
              L"CreateMetaData");
        const ComPtr<Drawing> drawing = Drawing::create(fields.displayType);
        check(idMap_->addDrawObjectMapping(markup.id, drawing.Get()), L"addDrawObjectMapping");
        check(idMap_->addMetaDataMapping(markup.id, markup.metaData.Get()), L"addMetaDataMapping");
    } catch (...) {
        // Whatever was made goes: the mapping (unmap answers E_INVALIDARG when there is none), the
        // helper's instance through its undo record (once the delta names one, whatever
        // CreateMetaData answered), and an instance the helper made without one.
        idMap_->unmap(markup.id);
        if (V_VT(&step.delta) == VT_BYREF) {
            factory_->UndoCreateMetaData(step.delta);
        }
        if (samplehost::SampleInstance* left = document_.find(markup.instanceId)) {
            document_.remove(left);
        }
        throw;
    }
    steps_.push_back(std::move(step));
    return markup;
}

samplehost::SampleInstance& ReviewCore::instanceOf(IMetaData2& metaData) const
{
    TypedInstance* instance = boundInstance(metaData);
    if (!instance || !document_.contains(instance)) {
        throw CallFailed(L"get__Instance (an instance the document does not hold)", E_UNEXPECTED);
    }
    // Every instance of the sample document is a SampleInstance.
    return *static_cast<samplehost::SampleInstance*>(instance);
}

void ReviewCore::remove(MarkupId id)
{
    // The metadata and the drawing stay held here until the deletion is done: unmap lets go of
    // the map's references.
    ComPtr<IMetaData2> metaData;
    ComPtr<IIdMapItem> drawing;
    check(idMap_->getMetaDataFromId(id, &metaData), L"getMetaDataFromId");
    check(idMap_->getDrawObjectFromId(id, &drawing), L"getDrawObjectFromId");
    // The instance is the host's to bring back on undo: its id, its kind and its properties.
    const samplehost::SampleInstance& instance = instanceOf(*metaData.Get());
    Step step;
    step.creation = false;
    step.id = id;
    step.instanceId = instance.instanceId();
    step.kind = instance.kind();
    step.properties = copyProperties(instance);
    VariantInit(&step.delta);
    reserveOneMore(steps_);

    // Out of the map first: the deletion message and the map's index read the instance, which the
    // deletion removes.
    check(idMap_->unmap(id), L"unmap");
    const HRESULT deleted = factory_->DeleteMetaData(metaData.Get(), &step.delta);
    if (FAILED(deleted)) {
        // Back into the map as it was; the listeners, who heard of its deletion, hear of its return.
        if (SUCCEEDED(idMap_->addDrawObjectMapping(id, drawing.Get())) &&
            SUCCEEDED(idMap_->addMetaDataMapping(id, metaData.Get()))) {
            metaData->_FireCreationEvent();
        }
        throw CallFailed(L"DeleteMetaData", deleted);
    }
    steps_.push_back(std::move(step));
}

UndoResult ReviewCore::undo()
{
    if (steps_.empty()) {
        return {};
    }
    const Step& step = steps_.back();
    UndoResult result{true, S_OK};
    if (step.creation) {
        undoCreation(step);
    } else {
        bool spent = false;
        try {
            result.announced = undoDeletion(step, spent);
        } catch (...) {
            if (spent) {
                steps_.pop_back();
            }
            throw;
        }
    }
    steps_.pop_back();
    return result;
}

void ReviewCore::undoCreation(const Step& step)
{
    ComPtr<IMetaData2> metaData;
    ComPtr<IIdMapItem> drawing;
    // A markup removed and brought back since is mapped again under its id.
    const bool mapped = SUCCEEDED(idMap_->getMetaDataFromId(step.id, &metaData)) &&
                        SUCCEEDED(idMap_->getDrawObjectFromId(step.id, &drawing));
    TypedInstance* current = nullptr;
    if (mapped) {
        current = boundInstance(*metaData.Get());
        // Out of the map first: the deletion message reads the instance, which the undo takes away.
        check(idMap_->unmap(step.id), L"unmap");
    }
    const HRESULT undone = factory_->UndoCreateMetaData(step.delta);
    if (FAILED(undone)) {
        if (mapped && SUCCEEDED(idMap_->addDrawObjectMapping(step.id, drawing.Get())) &&
            SUCCEEDED(idMap_->addMetaDataMapping(step.id, metaData.Get()))) {
            metaData->_FireCreationEvent();
        }
        throw CallFailed(L"UndoCreateMetaData", undone);
    }
    // A markup whose deletion was undone lives in an instance of the host's own making, which the
    // helper's undo record does not know.
    if (current && document_.contains(current)) {
        document_.remove(current);
    }
}

HRESULT ReviewCore::undoDeletion(const Step& step, bool& spent)
{
    // The instance first, as the host had it; it goes again unless the restore completes.
    samplehost::SampleInstance& instance = document_.add(step.kind, step.instanceId);
    try {
        KVXToolkit::KVXPropertyContainer* container = instance.properties();
        for (const KVXToolkit::KVXProperty& property : step.properties) {
            container->addProperty(new KVXToolkit::KVXProperty(property), true);
        }
        ComPtr<IMetaData2> metaData;
        const Bstr page(kPageDescriptor);
        check(factory_->CreateMetaDataFromInstance(instanceHandle(instance), page.get(), &metaData),
              L"CreateMetaDataFromInstance");
        ComPtr<IMetaData3> record;
        check(metaData.As(&record), L"QueryInterface(IMetaData3)");
        Bstr shape;
        check(record->get_displayType(shape.receive()), L"get_displayType");
        const ComPtr<Drawing> drawing = Drawing::create(shape.text());
        // Mapped before the record is restored, which uses up the delta: until then a failure
        // keeps the step whole.
        try {
            check(idMap_->addDrawObjectMapping(step.id, drawing.Get()), L"addDrawObjectMapping");
            check(idMap_->addMetaDataMapping(step.id, metaData.Get()), L"addMetaDataMapping");
            spent = true; // the delta is gone, whatever the answer
            check(factory_->UndoDeleteMetaData(metaData.Get(), step.delta), L"UndoDeleteMetaData");
        } catch (...) {
            idMap_->unmap(step.id);
            throw;
        }
        // The listeners heard of the deletion; they hear of the markup's return the same way.
        return metaData->_FireCreationEvent();
    } catch (...) {
        // The metadata over the instance is released by now.
        document_.remove(&instance);
        throw;
    }
}

std::wstring ReviewCore::mapReport() const
{
    Bstr report;
    const HRESULT made = idMap_->getMetaDataMapText(report.receive());
    if (made == E_FAIL && !report.get()) {
        return {}; // no markup is mapped
    }
    check(made, L"getMetaDataMapText");
    return report.text();
}

} // namespace reviewcore
