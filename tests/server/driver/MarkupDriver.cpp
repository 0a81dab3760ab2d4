/*
 * Plays a host's calls on the factory and id map that the passed class objects make, and reports
 * the outcome as one HRESULT. Each exported function goes through guarded, which turns exceptions
 * into result codes, and then through onRig, which opens a rig, runs the work and checks what was
 * lent. The creation and the review round pass no shared document to their rigs. The deletion and
 * its undo both work on one static document: the deletion must run first, and its delta and
 * instance id are then handed to the undo, which uses a new factory.
 */
#include "MarkupDriver.h"

#include "FakeMarkups.h"
#include "HostRig.h"
#include "com/Scoped.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <cstdio>
#include <new>

namespace {

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::HostRig;

// The document that the deletion's record and its undo share, across the factories of both.
samplehost::SampleDocument& sharedDocument()
{
    // Built on the first call and kept until the library is unloaded, so it outlives the rig of
    // either call.
    static samplehost::SampleDocument document;
    return document;
}

VARIANT byReference(void* pointer)
{
    VARIANT value;
    VariantInit(&value);
    // VT_BYREF without a base type carries only the address. The VARIANT owns nothing, so the
    // pointee must outlive the call that reads it.
    value.vt = VT_BYREF;
    value.byref = pointer;
    return value;
}

// Plays `work` on a host rig of a factory of `factoryClass` (over `shared` when given), then
// checks what the rig lent came back: a success that leaves something behind becomes E_UNEXPECTED,
// each finding told on the standard error.
template <class Work>
HRESULT onRig(IClassFactory* factoryClass, samplehost::SampleDocument* shared, Work&& work)
{
    HostRig rig(tessel::test::classObjects(factoryClass, nullptr), {}, shared);
    HRESULT hr = rig.open();
    if (SUCCEEDED(hr)) {
        // The work's own locals are gone once it returns, so references they held are dropped
        // before the rig counts what is left.
        hr = work(rig);
    }
    // Runs after a failed open or failed work too. The findings are still printed then, but the
    // earlier failure code is kept.
    for (const std::string& finding : rig.release()) {
        std::fprintf(stderr, "markup driver: %s\n", finding.c_str());
        if (SUCCEEDED(hr)) {
            hr = E_UNEXPECTED;
        }
    }
    return hr;
}

HRESULT createIn(IMetaDataFactory4* factory, const wchar_t* instanceId, const wchar_t* label, VARIANT* delta,
                 ComPtr<IMetaData2>& metaData)
{
    // The temporary strings live until the end of the full expression, that is, until the call has
    // returned, and are then freed.
    return factory->CreateMetaData(
        ScopedBstr(instanceId).get(), ScopedBstr(L"Bo Author").get(), ScopedBstr(label).get(), ScopedBstr(L"").get(),
        ScopedBstr(L"M-1").get(), ScopedBstr(L"Plan A").get(), ScopedBstr(L"Callout").get(),
        ScopedBstr(L"Rectangle Callout").get(), ScopedBstr(L"").get(), VARIANT_TRUE, delta, &metaData);
}

HRESULT createMarkup(IClassFactory* classObject, const wchar_t* label, BSTR* labelRead)
{
    // The delta and the metadata end with the lambda, before the rig is checked; only the label
    // string goes out to the caller.
    return onRig(classObject, nullptr, [&](HostRig& rig) {
        tessel::ScopedVariant delta;
        ComPtr<IMetaData2> metaData;
        const HRESULT hr =
            createIn(rig.factory.Get(), TESSEL_INSTANCE_ID_PREFIX L"1", label, delta.receive(), metaData);
        return FAILED(hr) ? hr : metaData->get_Label(labelRead);
    });
}

// Counts each call that succeeds and stops at the first that fails.
class Steps {
public:
    explicit Steps(int* count) : count_(count) {}
    bool operator()(HRESULT hr)
    {
        // The call whose result arrives here has already been made. Later calls are skipped by the
        // short-circuiting || at the call sites; this test only keeps the first failure from being
        // overwritten.
        if (FAILED(result_)) {
            return false;
        }
        result_ = hr;
        // The counter may be null. It is added to and never reset, so the caller sets its starting
        // value.
        if (SUCCEEDED(hr) && count_) {
            ++*count_;
        }
        return SUCCEEDED(hr);
    }
    HRESULT result() const { return result_; }

private:
    int* count_;
    HRESULT result_ = S_OK;
};

HRESULT playReviewRound(HostRig& rig, IClassFactory* mapClass, Steps& step)
{
    // The rig's map, released and checked with the rest.
    if (!step(mapClass->CreateInstance(nullptr, IID_PPV_ARGS(&rig.map)))) {
        return step.result();
    }
    IMetaDataFactory4* const factory = rig.factory.Get();
    IIdMap3* const map = rig.map.Get();
    struct Markup {
        MarkupId id = 0;
        VARIANT delta{};
        ComPtr<IMetaData2> metaData;
        ComPtr<tessel::test::FakeDrawObject> drawing = tessel::test::FakeDrawObject::make();
    };
    Markup markups[2];
    const wchar_t* labels[] = {L"Door swing", L"Duct route"};
    for (int index = 0; index < 2; ++index) {
        Markup& markup = markups[index];
        ScopedBstr instanceId;
        // The order matters: the ids must exist before the metadata is created and mapped, and ||
        // stops at the first failure. Each markup adds six steps when all succeed.
        if (!step(map->getNextMarkupId(&markup.id)) || !step(map->getNextInstanceId(instanceId.receive())) ||
            !step(createIn(factory, instanceId.c_str(), labels[index], &markup.delta, markup.metaData)) ||
            !step(map->addDrawObjectMapping(markup.id, markup.drawing.Get())) ||
            !step(map->addMetaDataMapping(markup.id, markup.metaData.Get())) ||
            !step(markup.metaData->put_Status(ScopedBstr(L"For Review").get()))) {
            return step.result();
        }
    }
    // The listing is a VT_SAFEARRAY, whose array the host destroys itself.
    VARIANT listing;
    VariantInit(&listing);
    if (!step(markups[0].metaData->get_Properties(0, &listing))) {
        return step.result();
    }
    SafeArrayDestroy(listing.parray);
    ScopedBstr report;
    if (!step(map->getMetaDataMapText(report.receive()))) {
        return step.result();
    }
    // Checked outside the step object, whose result is still a success here, so the failure code
    // is returned directly.
    if (report.length() == 0) {
        return E_UNEXPECTED;
    }
    // The second markup: deleted and back.
    ScopedBstr instanceId;
    VARIANT deletion;
    VariantInit(&deletion);
    // The instance id is read before the deletion because the instance is remade under the same id
    // below.
    if (!step(markups[1].metaData->get_instanceId(instanceId.receive())) || !step(map->unmap(markups[1].id)) ||
        !step(factory->DeleteMetaData(markups[1].metaData.Get(), &deletion))) {
        return step.result();
    }
    // Stands for the instance coming back into the document. It is held by reference, since the
    // next calls take its address.
    samplehost::SampleInstance& back = rig.document.add(samplehost::ObservableKind::LegacyInstance, instanceId.c_str());
    back.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", L"", L"", L"string", L""), true);
    ComPtr<IMetaData2> restored;
    ScopedBstr page(L"page 1");
    // The new instance must be wrapped first, as the undo takes that wrapper as its target. Only
    // the metadata is mapped again under the old id, not the drawing.
    if (!step(factory->CreateMetaDataFromInstance(byReference(&back), page.get(), &restored)) ||
        !step(factory->UndoDeleteMetaData(restored.Get(), deletion)) ||
        !step(map->addMetaDataMapping(markups[1].id, restored.Get()))) {
        return step.result();
    }
    // A third markup whose creation is taken back.
    VARIANT creation;
    VariantInit(&creation);
    ComPtr<IMetaData2> third;
    if (!step(createIn(factory, TESSEL_INSTANCE_ID_PREFIX L"3", L"Beam", &creation, third)) ||
        !step(factory->UndoCreateMetaData(creation))) {
        return step.result();
    }
    // Returned without passing through the step object, so this call is not counted. The second
    // markup is still mapped at this point.
    return map->unmap(markups[0].id);
}

HRESULT reviewOnRig(IClassFactory* factoryClass, IClassFactory* mapClass, int* count)
{
    // A full round counts 24: opening the rig 1, the map 1, two markups 12, listing and report 2,
    // deletion 3, restoring 3, third markup 2. If the rig fails to open, the count stays
    // untouched.
    Steps step(count);
    // Opening the rig, the factory made and linked, is the first step.
    return onRig(factoryClass, nullptr, [&](HostRig& rig) {
        step(S_OK);
        return playReviewRound(rig, mapClass, step);
    });
}

HRESULT deleteMarkup(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT* deletion)
{
    // The shared document is what lets the later undo work on the same document although this rig
    // and its factory are gone by then.
    return onRig(factoryClass, &sharedDocument(), [&](HostRig& rig) {
        VARIANT creation;
        VariantInit(&creation);
        ComPtr<IMetaData2> metaData;
        const HRESULT hr = createIn(rig.factory.Get(), instanceId, L"Kept through the unload", &creation, metaData);
        return FAILED(hr) ? hr : rig.factory->DeleteMetaData(metaData.Get(), deletion);
    });
}

// The delta is passed by value, a shallow copy, so what it refers to must still be alive when this
// is called.
HRESULT undoDeletion(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT deletion, BSTR* labelRead)
{
    return onRig(factoryClass, &sharedDocument(), [&](HostRig& rig) {
        samplehost::SampleInstance& back = rig.document.add(samplehost::ObservableKind::LegacyInstance, instanceId);
        back.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", L"", L"", L"string", L""), true);
        ComPtr<IMetaData2> restored;
        HRESULT hr =
            rig.factory->CreateMetaDataFromInstance(byReference(&back), ScopedBstr(L"page 1").get(), &restored);
        if (SUCCEEDED(hr)) {
            hr = rig.factory->UndoDeleteMetaData(restored.Get(), deletion);
        }
        return FAILED(hr) ? hr : restored->get_Label(labelRead);
    });
}

template <class Call>
HRESULT guarded(Call&& call)
{
    // An exception must not cross the exported C interface. One thrown by the work also leaves
    // onRig before its check, so no findings are printed for it.
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

// Callers look this up by name and cast it to the header's function type. Nothing compares the two
// at compile time, so the name and signature here must be changed together with the header.
extern "C" __declspec(dllexport) HRESULT
    createSampleMarkup(IClassFactory* classObject, const wchar_t* label, BSTR* labelRead)
{
    return guarded([&] { return createMarkup(classObject, label, labelRead); });
}

extern "C" __declspec(dllexport) HRESULT reviewRound(IClassFactory* factoryClass, IClassFactory* mapClass, int* steps)
{
    return guarded([&] { return reviewOnRig(factoryClass, mapClass, steps); });
}

extern "C" __declspec(dllexport) HRESULT
    deleteSampleMarkup(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT* deletion)
{
    return guarded([&] { return deleteMarkup(factoryClass, instanceId, deletion); });
}

// Expects the instance id and the delta of an earlier deleteSampleMarkup, with this library kept
// loaded in between, since unloading it destroys the shared document.
extern "C" __declspec(dllexport) HRESULT
    undoSampleDeletion(IClassFactory* factoryClass, const wchar_t* instanceId, VARIANT deletion, BSTR* labelRead)
{
    return guarded([&] { return undoDeletion(factoryClass, instanceId, deletion, labelRead); });
}
