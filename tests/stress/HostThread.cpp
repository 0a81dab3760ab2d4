#include "HostThread.h"

#include "Answers.h"
#include "HeapSpy.h"
#include "TestValues.h"

#include "com/Scoped.h"
#include "hostcom/ComClass.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

#include "Tessel.h"

#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

namespace tessel::stress {

namespace {

using Microsoft::WRL::ComPtr;
using test::text;

// The host's drawing object: any IIdMapItem; its count tells whether the map gave back its references.
class DrawItem final : public hostcom::ComClass<DrawItem, IIdMapItem> {
public:
    static ComPtr<DrawItem> make() { return ComPtr<DrawItem>(new DrawItem()); }

    STDMETHODIMP get_Id(MarkupId* value) override
    {
        if (!value) {
            return E_POINTER;
        }
        *value = id_;
        return S_OK;
    }
    STDMETHODIMP put_Id(MarkupId value) override
    {
        id_ = value;
        return S_OK;
    }

private:
    friend ComClass;
    DrawItem() = default;
    ~DrawItem() = default;

    MarkupId id_ = 0;
};

enum Field { Author, Label, Status, Name, View, Version, MarkupType, DisplayType, kFieldCount };

using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);
using Putter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR);

struct FieldInfo {
    const char* name;
    Getter get;
    Putter put;
    Call putCall;
    // Whether a put posts a message (and so may meet the listener's reaction).
    bool announces;
    std::initializer_list<const wchar_t*> values;
};

const FieldInfo kFields[kFieldCount] = {
    {"author", &IMetaData3::get_author, &IMetaData3::put_author, Call::TouchingPut, true, {L"ada", L"bo", L"chen"}},
    {"Label",
     &IMetaData3::get_Label,
     &IMetaData3::put_Label,
     Call::TouchingPut,
     true,
     {L"Door swing clashes", L"Duct too low", L"Glazing", L"Stair rise", L"Beam depth"}},
    {"Status",
     &IMetaData3::get_Status,
     &IMetaData3::put_Status,
     Call::StatusPut,
     true,
     {L"For Review", L"Question", L"Done", L"Approved", L"<None>"}},
    {"Name", &IMetaData3::get_Name, &IMetaData3::put_Name, Call::TouchingPut, true, {L"D-1", L"M-2", L"S-3"}},
    {"view", &IMetaData3::get_view, &IMetaData3::put_view, Call::TouchingPut, true, {L"Plan A", L"Plan B", L"Cut 1"}},
    {"version", &IMetaData3::get_version, &IMetaData3::put_version, Call::TouchingPut, true, {L"2.1", L"2.0", L"3"}},
    {"markupType",
     &IMetaData3::get_markupType,
     &IMetaData3::put_markupType,
     Call::TouchingPut,
     true,
     {L"Cloud", L"Arrow", L"Text"}},
    {"displayType",
     &IMetaData3::get_displayType,
     &IMetaData3::put_displayType,
     Call::PlainPut,
     false,
     {L"Rectangle Cloud", L"Polygon Cloud", L"Line", L"Text"}},
};

const wchar_t* valueOf(int field, std::uint32_t choice)
{
    const auto& values = kFields[field].values;
    return values.begin()[choice % values.size()];
}

constexpr wchar_t kListenerLabel[] = L"Set by a listener";

constexpr unsigned long long kMessageTypes[] = {test::kCreatedType, test::kModifiedType, test::kDeletedType,
                                                test::kPickedType};

// What the model knows of a field: the texts it may hold. One text once a write answered S_OK
// or a read told; after a write that failed, those it held before and the new one, which may
// have landed before the failure.
using FieldModel = std::vector<std::wstring>;

struct MarkupModel {
    std::wstring instanceId;
    MarkupId id = 0;
    ComPtr<IMetaData3> metaData; // the host's reference; null once the host let it go
    ComPtr<DrawItem> drawing = DrawItem::make();
    bool mapped = false;
    bool alive = true; // its instance exists
    bool gone = false; // the host can no longer reach it; dropped after the step
    std::array<FieldModel, kFieldCount> fields;
    void* creationRecord = nullptr; // the helper's undo record, while it may be used
    void* deletionRecord = nullptr; // the module's deletion record, until an undo consumes it
    std::array<FieldModel, kFieldCount> saved;
    ComPtr<IMetaData3> revived; // the object over the instance brought back, for a retried undo
};

std::string narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string hex(HRESULT result)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(result));
    return buffer;
}

std::string allowedText(const FieldModel& allowed)
{
    std::string out;
    for (const std::wstring& value : allowed) {
        out += (out.empty() ? "\"" : " or \"") + narrow(value) + "\"";
    }
    return out;
}

// Blocks of every small size filled with garbage, taken after a listener let objects go, so that
// memory freed under a running call is overwritten at once and a later read of it shows.
class Refill {
public:
    Refill() = default;
    Refill(const Refill&) = delete;
    Refill& operator=(const Refill&) = delete;
    ~Refill() { release(); }

    void now()
    {
        for (std::size_t size = 8; size <= 512; size += 8) {
            for (int copy = 0; copy < 8; ++copy) {
                if (void* block = std::malloc(size)) {
                    std::memset(block, 0xFE, size);
                    blocks_.push_back(block);
                }
            }
        }
    }

    void release()
    {
        for (void* block : blocks_) {
            std::free(block);
        }
        blocks_.clear();
    }

private:
    std::vector<void*> blocks_;
};

class HostThread;

class StepListener final : public MessageListener {
public:
    explicit StepListener(HostThread& host) : host_(host) {}
    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage* message) override;

private:
    HostThread& host_;
};

// The allocation failure of a step, armed on this thread for the calls it wraps.
class ArmedFailure {
public:
    ArmedFailure(const Step& step, test::MallocSpy& taskMemory, bool& armed)
        : failure_(step.failure), taskMemory_(taskMemory), armed_(armed)
    {
        const DWORD thread = GetCurrentThreadId();
        if (failure_ == Failure::TaskMemory) {
            taskMemory_.failAfter(step.failAt, thread);
        } else if (failure_ == Failure::Heap) {
            test::HeapSpy::instance().failAfter(step.failAt, thread);
        }
        armed_ = failure_ != Failure::None;
    }
    ~ArmedFailure()
    {
        if (failure_ == Failure::TaskMemory) {
            taskMemory_.failAfter(0);
        } else if (failure_ == Failure::Heap) {
            test::HeapSpy::instance().failAfter(0);
        }
        armed_ = false;
    }
    ArmedFailure(const ArmedFailure&) = delete;
    ArmedFailure& operator=(const ArmedFailure&) = delete;

private:
    Failure failure_;
    test::MallocSpy& taskMemory_;
    bool& armed_;
};

class HostThread {
public:
    HostThread(const TesselEntry& tessel, Apartment apartment, int threadIndex)
        : tessel_(tessel), apartment_(apartment), threadIndex_(threadIndex), listener_(*this)
    {
    }
    HostThread(const HostThread&) = delete;
    HostThread& operator=(const HostThread&) = delete;
    ~HostThread()
    {
        // Whatever a failed program left: the host's references go before the helper's owner.
        markups_.clear();
        map_.Reset();
        factory_.Reset();
    }

    bool setUp();
    void play(const Step& step);
    void tearDown();

    bool failed() const { return failed_; }
    const std::string& message() const { return message_; }

    void onMessage();

private:
    // Records the first failed check; later ones only follow from it.
    void fail(const std::string& what)
    {
        if (!failed_) {
            failed_ = true;
            std::ostringstream text;
            text << "thread " << threadIndex_ << " (" << nameOf(apartment_) << "), step "
                 << (step_ ? describe(*step_) : std::string("set-up/tear-down")) << ": " << what;
            message_ = text.str();
        }
    }

    // Checks an answer against the guide's row for the call and against the answers that the
    // model allows; E_OUTOFMEMORY passes while an allocation failure is armed on this thread.
    // Answers whether the answer was one of `expected`.
    bool expect(Call call, HRESULT answer, std::initializer_list<HRESULT> expected, const char* what)
    {
        if (!documented(call, answer)) {
            fail(std::string(nameOf(call)) + " (" + what + ") answered " + hex(answer) +
                 ", which the guide does not list for it");
            return false;
        }
        if (answer == E_OUTOFMEMORY && armed_) {
            return false;
        }
        if (std::find(expected.begin(), expected.end(), answer) != expected.end()) {
            return true;
        }
        std::string wanted;
        for (HRESULT e : expected) {
            wanted += (wanted.empty() ? "" : " or ") + hex(e);
        }
        fail(std::string(nameOf(call)) + " (" + what + ") answered " + hex(answer) + " where the model expects " +
             wanted);
        return false;
    }

    bool makeObject(REFCLSID clsid, REFIID iid, void** object);
    bool ensureMap();
    samplehost::SampleTypedInstanceHelper* newHelper();

    MarkupModel* pick(std::uint32_t choice, bool (*usable)(const MarkupModel&));
    IMetaData3* metaDataOf(MarkupModel& markup);
    bool mapMarkup(MarkupModel& markup);

    void create(const Step& step);
    void put(const Step& step);
    void readAll(MarkupModel& markup);
    void checkHistory(IMetaData3* metaData);
    void remove(MarkupModel& markup, const Step* armedBy);
    void undoDelete(MarkupModel& markup, const Step* armedBy);
    void undoCreate(MarkupModel& markup);
    void unmap(MarkupModel& markup);
    void toggleMapping(MarkupModel& markup);
    void report(const Step& step);
    void replaceHelper();
    void replaceViewer();
    void unload();
    void react(Reaction reaction, MarkupModel* target);
    void releaseMap();

    const TesselEntry& tessel_;
    Apartment apartment_;
    int threadIndex_;
    StepListener listener_;
    samplehost::SampleDocument document_;
    std::vector<ComPtr<samplehost::SampleViewer>> viewers_;
    ComPtr<IClassFactory> factoryClass_;
    ComPtr<IClassFactory> mapClass_;
    ComPtr<IMetaDataFactory4> factory_;
    ComPtr<IIdMap3> map_;
    std::vector<std::unique_ptr<MarkupModel>> markups_;
    int helperGeneration_ = 0;
    unsigned nextInstance_ = 1;

    const Step* step_ = nullptr;
    bool armed_ = false;
    // The reaction of the running step, until its first delivery takes it.
    Reaction reaction_ = Reaction::None;
    MarkupModel* reactionTarget_ = nullptr;
    bool reacting_ = false;
    Refill refill_;
    // The listener's label, made before any step arms an allocation failure.
    const ScopedBstr listenerLabel_{kListenerLabel};
    // The put whose delivery the reaction may meet: the write landed before the message.
    MarkupModel* pendingMarkup_ = nullptr;
    int pendingField_ = 0;
    std::wstring pendingValue_;
    bool pendingApplied_ = false;

    bool failed_ = false;
    std::string message_;
};

MessageResult* StepListener::handleMessage(KVXApplicationFramework::KVXAppMessage*)
{
    host_.onMessage();
    return nullptr;
}

bool HostThread::makeObject(REFCLSID clsid, REFIID iid, void** object)
{
    ComPtr<IClassFactory>& classObject = InlineIsEqualGUID(clsid, tessel_.factoryClass) ? factoryClass_ : mapClass_;
    if (!classObject) {
        // A single-threaded apartment asks COM for the class of the ProgID; the other threads
        // cannot reach an apartment object through COM and ask the registered module directly.
        const HRESULT got = apartment_ == Apartment::SingleThreaded
                                ? CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&classObject))
                                : tessel_.getClassObject(clsid, IID_PPV_ARGS(&classObject));
        if (!expect(Call::GetClassObject, got, {S_OK}, "class object of the ProgID")) {
            return false;
        }
    }
    return expect(Call::CreateInstance, classObject->CreateInstance(nullptr, iid, object), {S_OK}, "new object");
}

samplehost::SampleTypedInstanceHelper* HostThread::newHelper()
{
    auto* helper = new samplehost::SampleTypedInstanceHelper();
    for (unsigned long long type : kMessageTypes) {
        helper->dispatcher().registerListener(type, &listener_);
    }
    return helper;
}

bool HostThread::setUp()
{
    if (!makeObject(tessel_.factoryClass, IID_PPV_ARGS(&factory_)) || !ensureMap()) {
        return false;
    }
    replaceViewer();
    replaceHelper();
    return !failed_;
}

bool HostThread::ensureMap()
{
    return map_ || makeObject(tessel_.mapClass, IID_PPV_ARGS(&map_));
}

void HostThread::replaceViewer()
{
    ComPtr<samplehost::SampleViewer> viewer = samplehost::SampleViewer::create(&document_);
    viewer->setUserName(std::wstring(test::kReviewer));
    viewers_.push_back(viewer);
    expect(Call::PutViewer, factory_->put__Viewer(viewer.Get()), {S_OK}, "a new viewer");
}

void HostThread::replaceHelper()
{
    VARIANT helper = test::handle(newHelper());
    // The factory owns the helper from here on, and frees the one it replaces with its undo
    // records: a new helper may meet an old record's address again, so none is used after.
    ++helperGeneration_;
    for (const auto& markup : markups_) {
        markup->creationRecord = nullptr;
    }
    expect(Call::PutTypedInstanceHelper, factory_->put__TypedInstanceHelper(helper), {S_OK}, "a new helper");
}

MarkupModel* HostThread::pick(std::uint32_t choice, bool (*usable)(const MarkupModel&))
{
    std::vector<MarkupModel*> candidates;
    for (const auto& markup : markups_) {
        if (!markup->gone && usable(*markup)) {
            candidates.push_back(markup.get());
        }
    }
    return candidates.empty() ? nullptr : candidates[choice % candidates.size()];
}

IMetaData3* HostThread::metaDataOf(MarkupModel& markup)
{
    if (!markup.metaData && markup.mapped && map_) {
        ComPtr<IMetaData2> second;
        if (expect(Call::GetMetaDataFromId, map_->getMetaDataFromId(markup.id, &second), {S_OK},
                   "the metadata the host let go of") &&
            FAILED(second.As(&markup.metaData))) {
            fail("a mapped metadata object does not answer IMetaData3");
        }
    }
    return markup.metaData.Get();
}

bool HostThread::mapMarkup(MarkupModel& markup)
{
    if (!ensureMap()) {
        return false;
    }
    MarkupId id = 0;
    if (!expect(Call::GetNextMarkupId, map_->getNextMarkupId(&id), {S_OK}, "an id to map under")) {
        return false;
    }
    if (!expect(Call::AddDrawObjectMapping, map_->addDrawObjectMapping(id, markup.drawing.Get()), {S_OK},
                "the drawing object") ||
        !expect(Call::AddMetaDataMapping, map_->addMetaDataMapping(id, markup.metaData.Get()), {S_OK},
                "the metadata")) {
        return false;
    }
    markup.id = id;
    markup.mapped = true;
    return true;
}

void HostThread::onMessage()
{
    if (reaction_ == Reaction::None || reacting_) {
        return;
    }
    reacting_ = true;
    const Reaction reaction = reaction_;
    reaction_ = Reaction::None;
    if (pendingMarkup_ && !pendingApplied_) {
        pendingMarkup_->fields[pendingField_] = {pendingValue_};
        pendingApplied_ = true;
    }
    try {
        react(reaction, reactionTarget_);
    } catch (const std::bad_alloc&) {
        // The host's own objects (a new helper or viewer, the toolkit strings they hold) met
        // the step's allocation failure: the listener does without them, as a host would.
        if (!armed_) {
            fail("the listener's own objects could not be made without an allocation failure");
        }
    }
    if (reaction == Reaction::ReplaceHelper || reaction == Reaction::ReplaceViewer ||
        reaction == Reaction::ReleaseMetaData || reaction == Reaction::ReleaseMap || reaction == Reaction::Delete ||
        reaction == Reaction::UndoCreate) {
        refill_.now();
    }
    reacting_ = false;
}

void HostThread::react(Reaction reaction, MarkupModel* target)
{
    switch (reaction) {
    case Reaction::None:
        break;
    case Reaction::Read:
        if (target && metaDataOf(*target)) {
            readAll(*target);
        }
        break;
    case Reaction::PutLabel:
        if (target && target->alive) {
            if (IMetaData3* metaData = metaDataOf(*target)) {
                const wchar_t* label = kListenerLabel;
                if (expect(Call::TouchingPut, metaData->put_Label(listenerLabel_.get()), {S_OK},
                           "Label, from a listener")) {
                    target->fields[Label] = {label};
                } else if (target->alive) {
                    target->fields[Label].push_back(label);
                }
            }
        }
        break;
    case Reaction::Delete:
        if (target && target->alive) {
            remove(*target, nullptr);
        }
        break;
    case Reaction::UndoCreate:
        if (target && target->alive && target->creationRecord) {
            undoCreate(*target);
        }
        break;
    case Reaction::Unmap:
        if (target && target->mapped) {
            unmap(*target);
        }
        break;
    case Reaction::ReplaceHelper:
        replaceHelper();
        break;
    case Reaction::ReplaceViewer:
        replaceViewer();
        break;
    case Reaction::ReleaseMetaData:
        if (target) {
            target->metaData.Reset();
            target->gone = target->alive && !target->mapped;
        }
        break;
    case Reaction::ReleaseMap:
        releaseMap();
        break;
    }
}

void HostThread::releaseMap()
{
    for (const auto& markup : markups_) {
        markup->mapped = false;
        if (markup->alive && !markup->metaData) {
            markup->gone = true;
        }
    }
    map_.Reset();
}

void HostThread::play(const Step& step)
{
    step_ = &step;
    reaction_ = step.reaction;
    reactionTarget_ = nullptr;
    const auto any = [](const MarkupModel&) { return true; };
    const auto alive = [](const MarkupModel& m) { return m.alive; };
    MarkupModel* subject = nullptr;
    switch (step.action) {
    case Action::Put:
    case Action::Read:
        subject = pick(step.markup, any);
        break;
    case Action::Delete:
    case Action::ToggleMapping:
        subject = pick(step.markup, alive);
        break;
    case Action::UndoDelete:
        subject = pick(step.markup, [](const MarkupModel& m) { return m.deletionRecord != nullptr; });
        break;
    case Action::UndoCreate:
        subject = pick(step.markup, [](const MarkupModel& m) { return m.alive && m.creationRecord != nullptr; });
        break;
    default:
        break;
    }
    reactionTarget_ = step.reactsOnSameMarkup && subject ? subject : pick(step.reactionMarkup, any);

    switch (step.action) {
    case Action::Create:
        create(step);
        break;
    case Action::Put:
        if (subject) {
            put(step);
        }
        break;
    case Action::Read:
        if (subject && metaDataOf(*subject)) {
            readAll(*subject);
        }
        break;
    case Action::Delete:
        if (subject) {
            remove(*subject, &step);
        }
        break;
    case Action::UndoDelete:
        if (subject) {
            undoDelete(*subject, &step);
        }
        break;
    case Action::UndoCreate:
        if (subject) {
            undoCreate(*subject);
        }
        break;
    case Action::ToggleMapping:
        if (subject) {
            toggleMapping(*subject);
        }
        break;
    case Action::Report:
        report(step);
        break;
    case Action::ReplaceHelper:
        replaceHelper();
        break;
    case Action::ReplaceViewer:
        replaceViewer();
        break;
    case Action::Unload:
        unload();
        break;
    }
    reaction_ = Reaction::None;
    pendingMarkup_ = nullptr;
    refill_.release();
    step_ = nullptr;
    markups_.erase(std::remove_if(markups_.begin(), markups_.end(), [](const auto& m) { return m->gone; }),
                   markups_.end());
}

void HostThread::create(const Step& step)
{
    if (!ensureMap()) {
        return;
    }
    ScopedBstr offered;
    if (!expect(Call::GetNextInstanceId, map_->getNextInstanceId(offered.receive()), {S_OK}, "an instance id")) {
        return;
    }
    // Instance ids of the harness's own: a map made again after a release starts its sequence anew.
    auto markup = std::make_unique<MarkupModel>();
    markup->instanceId = L"__Markup_Instance_Id__" + std::to_wstring(threadIndex_ * 100000 + nextInstance_++);
    const wchar_t* label = valueOf(Label, step.value);
    const ScopedBstr instanceId(markup->instanceId.c_str());
    const ScopedBstr author(L"Bo Author");
    const ScopedBstr labelText(label);
    const ScopedBstr history(L"older history\r\n");
    const ScopedBstr name(L"D-1");
    const ScopedBstr view(L"Plan A");
    const ScopedBstr markupType(L"Cloud");
    const ScopedBstr displayType(L"Rectangle Cloud");
    VARIANT delta;
    VariantInit(&delta);
    ComPtr<IMetaData2> made;
    const int helper = helperGeneration_;
    {
        const ArmedFailure failure(step, *tessel_.taskMemory, armed_);
        const HRESULT created = factory_->CreateMetaData(instanceId.get(), author.get(), labelText.get(), history.get(),
                                                         name.get(), view.get(), markupType.get(), displayType.get(),
                                                         nullptr, VARIANT_TRUE, &delta, &made);
        if (!expect(Call::CreateMetaData, created, {S_OK}, "a new markup")) {
            // A failed creation leaves an instance that its delta, when there is one, undoes.
            if (!failed_ && delta.vt == VT_BYREF && helper == helperGeneration_) {
                expect(Call::UndoCreateMetaData, factory_->UndoCreateMetaData(delta), {S_OK},
                       "the failed creation's delta");
            }
            return;
        }
    }
    if (delta.vt != VT_BYREF || !made || FAILED(made.As(&markup->metaData))) {
        fail("CreateMetaData answered S_OK without a delta or an IMetaData3 object");
        return;
    }
    // A listener that replaced the helper during the creation left a record of the helper freed.
    markup->creationRecord = helper == helperGeneration_ ? delta.byref : nullptr;
    markup->fields = {FieldModel{L"Bo Author"}, {label}, {L"<None>"}, {L"D-1"}, {L"Plan A"}, {L"2.1"}, {L"Cloud"},
                      {L"Rectangle Cloud"}};
    MarkupModel& kept = *markups_.emplace_back(std::move(markup));
    mapMarkup(kept);
}

void HostThread::put(const Step& step)
{
    MarkupModel& markup = *pick(step.markup, [](const MarkupModel&) { return true; });
    IMetaData3* metaData = metaDataOf(markup);
    if (!metaData) {
        return;
    }
    const int field = static_cast<int>(step.field % kFieldCount);
    const FieldInfo& info = kFields[field];
    const wchar_t* value = valueOf(field, step.value);
    const bool wasAlive = markup.alive;
    // A delivery during the put takes the new text as written; a put that fails after it (a status
    // put that runs out of memory writes back what it changed) may leave the old one all the same.
    const FieldModel before = markup.fields[field];
    pendingMarkup_ = &markup;
    pendingField_ = field;
    pendingValue_ = value;
    pendingApplied_ = false;
    // Made before the failure is armed: only the module's allocations are to fail.
    const ScopedBstr argument(value);
    {
        const ArmedFailure failure(step, *tessel_.taskMemory, armed_);
        // Through the plain pointer: a listener may drop the host's last reference meanwhile.
        const HRESULT answer = (metaData->*info.put)(argument.get());
        const std::string what = std::string("put ") + info.name;
        if (!wasAlive) {
            expect(info.putCall, answer, {E_FAIL}, what.c_str());
            return;
        }
        if (!markup.alive) {
            // A listener deleted the markup during the put's own delivery.
            expect(info.putCall, answer, {S_OK, E_FAIL}, what.c_str());
            return;
        }
        if (expect(info.putCall, answer, {S_OK}, what.c_str())) {
            if (!pendingApplied_) {
                markup.fields[field] = {value};
            }
        } else if (!failed_) {
            FieldModel& allowed = markup.fields[field];
            for (const std::wstring& text : before) {
                if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
                    allowed.push_back(text);
                }
            }
            if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
                allowed.push_back(value);
            }
        }
    }
}

void HostThread::readAll(MarkupModel& markup)
{
    IMetaData3* metaData = markup.metaData.Get();
    for (int field = 0; field < kFieldCount && !failed_; ++field) {
        const FieldInfo& info = kFields[field];
        ScopedBstr owned;
        const HRESULT answer = (metaData->*info.get)(owned.receive());
        const std::string what = std::string("get ") + info.name;
        if (!markup.alive) {
            expect(Call::Getter, answer, {E_FAIL}, (what + " of a deleted markup").c_str());
            continue;
        }
        if (!expect(Call::Getter, answer, {S_OK}, what.c_str())) {
            continue;
        }
        const std::wstring read = text(owned.get());
        FieldModel& allowed = markup.fields[field];
        if (std::find(allowed.begin(), allowed.end(), read) == allowed.end()) {
            fail(what + " read \"" + narrow(read) + "\" where the last successful write left " + allowedText(allowed));
            return;
        }
        allowed = {read};
    }
    if (markup.alive && !failed_) {
        checkHistory(metaData);
    }
}

std::wstring systemUser()
{
    wchar_t name[256];
    DWORD length = 256;
    return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

// The history's entries that the module wrote: each header names the viewer's user (or, off a
// single-threaded apartment, the system's) and the moment ("[Ada Reviewer  1/3/2027  8:49:05 AM  (8:49:05 GMT)]"); the texts the harness gave
// ("older history", "as saved") have no header.
void HostThread::checkHistory(IMetaData3* metaData)
{
    ScopedBstr history;
    if (!expect(Call::Getter, metaData->get_history(history.receive()), {S_OK}, "get history")) {
        return;
    }
    std::wistringstream lines(text(history.get()));
    for (std::wstring line; std::getline(lines, line);) {
        if (line.empty() || line[0] != L'[') {
            continue;
        }
        const auto namedBy = [&line](const std::wstring& user) { return line.rfind(L"[" + user + L" ", 0) == 0; };
        // Off a single-threaded apartment the host's user-name route (an apartment class of the
        // host's common library) cannot be reached, and the module names the system's user.
        const bool named =
            namedBy(test::kReviewer) || (apartment_ != Apartment::SingleThreaded && namedBy(systemUser()));
        const bool dated = line.find_first_of(L"0123456789") != std::wstring::npos;
        if (!named || !dated) {
            fail("the history holds an entry header without the viewer's user or the moment: \"" + narrow(line) + "\"");
            return;
        }
    }
}

void HostThread::unmap(MarkupModel& markup)
{
    // Kept across the call: the map drops its reference, and a listener may drop the host's.
    ComPtr<IMetaData3> keep = markup.metaData;
    markup.mapped = false;
    if (!expect(Call::Unmap, map_->unmap(markup.id), {S_OK}, "a mapped markup")) {
        // An unmap that failed (out of memory, as the step's allocation failure allows) leaves the
        // mapping as it was.
        markup.mapped = true;
    }
    if (!markup.metaData && markup.alive) {
        markup.metaData = keep;
    }
}

void HostThread::remove(MarkupModel& markup, const Step* armedBy)
{
    ComPtr<IMetaData3> metaData = metaDataOf(markup);
    if (!metaData) {
        return;
    }
    if (markup.mapped) {
        unmap(markup);
        // A host whose unmap failed keeps the markup, mapped, as it is.
        if (!markup.alive || failed_ || markup.mapped) {
            return;
        }
    }
    VARIANT delta;
    VariantInit(&delta);
    {
        std::optional<ArmedFailure> failure;
        if (armedBy) {
            failure.emplace(*armedBy, *tessel_.taskMemory, armed_);
        }
        if (!expect(Call::DeleteMetaData, factory_->DeleteMetaData(metaData.Get(), &delta), {S_OK}, "a live markup")) {
            // Out of memory: nothing is deleted and the delta is empty.
            if (!failed_ && delta.vt != VT_EMPTY) {
                fail("a DeleteMetaData that failed left a delta of type " + std::to_string(delta.vt));
            }
            return;
        }
    }
    if (delta.vt != VT_BYREF) {
        fail("DeleteMetaData answered S_OK without a VT_BYREF delta");
        return;
    }
    markup.alive = false;
    // The record keeps the markup in the host's hands, whatever a listener let go of meanwhile.
    markup.gone = false;
    markup.deletionRecord = delta.byref;
    markup.saved = markup.fields;
    markup.creationRecord = nullptr;
}

void HostThread::undoDelete(MarkupModel& markup, const Step* armedBy)
{
    if (!markup.revived) {
        samplehost::SampleInstance& instance =
            document_.add(samplehost::ObservableKind::LegacyInstance, markup.instanceId);
        instance.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", L"as saved", L"", L"string", L""),
                                           true);
        ComPtr<IMetaData2> wrapped;
        if (!expect(
                Call::CreateMetaDataFromInstance,
                factory_->CreateMetaDataFromInstance(test::handle(&instance), ScopedBstr(L"page 1").get(), &wrapped),
                {S_OK}, "the instance brought back") ||
            FAILED(wrapped.As(&markup.revived))) {
            return;
        }
    }
    VARIANT delta = test::handle(markup.deletionRecord);
    {
        std::optional<ArmedFailure> failure;
        if (armedBy) {
            failure.emplace(*armedBy, *tessel_.taskMemory, armed_);
        }
        if (!expect(Call::UndoDeleteMetaData, factory_->UndoDeleteMetaData(markup.revived.Get(), delta), {S_OK},
                    "a deletion record not yet used")) {
            // Out of memory: the record stays for another try.
            return;
        }
    }
    markup.alive = true;
    // MinGW's ComPtr copies on a move: the revived object's reference is given up by hand.
    markup.metaData = markup.revived;
    markup.revived.Reset();
    markup.fields = markup.saved;
    markup.deletionRecord = nullptr;
    mapMarkup(markup);
}

void HostThread::undoCreate(MarkupModel& markup)
{
    if (markup.mapped) {
        unmap(markup);
        // A host whose unmap failed keeps the markup, mapped, as it is.
        if (!markup.alive || failed_ || markup.mapped) {
            return;
        }
    }
    if (!markup.creationRecord) {
        return;
    }
    VARIANT delta = test::handle(markup.creationRecord);
    markup.creationRecord = nullptr;
    if (expect(Call::UndoCreateMetaData, factory_->UndoCreateMetaData(delta), {S_OK}, "a creation record")) {
        markup.alive = false;
    }
}

void HostThread::toggleMapping(MarkupModel& markup)
{
    if (markup.mapped) {
        if (metaDataOf(markup)) {
            unmap(markup);
        }
    } else if (markup.metaData) {
        mapMarkup(markup);
    }
}

void HostThread::report(const Step& step)
{
    if (!ensureMap()) {
        return;
    }
    std::vector<const MarkupModel*> mapped;
    for (const auto& markup : markups_) {
        if (markup->mapped && markup->alive) {
            mapped.push_back(markup.get());
        }
    }
    ScopedBstr textOut;
    {
        const ArmedFailure failure(step, *tessel_.taskMemory, armed_);
        if (!expect(Call::GetMetaDataMapText, map_->getMetaDataMapText(textOut.receive()),
                    {mapped.empty() ? E_FAIL : S_OK}, "the map's report")) {
            return;
        }
    }
    if (mapped.empty()) {
        if (textOut.get()) {
            fail("getMetaDataMapText answered E_FAIL with a text");
        }
        return;
    }
    const std::wstring report = text(textOut.get());
    std::vector<std::wstring> lines;
    std::wistringstream in(report);
    for (std::wstring line; std::getline(in, line);) {
        lines.push_back(line);
    }
    if (lines.size() != mapped.size()) {
        fail("the report has " + std::to_string(lines.size()) + " lines for " + std::to_string(mapped.size()) +
             " mapped markups");
        return;
    }
    for (const std::wstring& line : lines) {
        if (line.empty() || line[0] == L',') {
            fail("a report line has no type name: \"" + narrow(line) + "\"");
            return;
        }
    }
    for (const MarkupModel* markup : mapped) {
        const FieldModel& labels = markup->fields[Label];
        if (std::none_of(labels.begin(), labels.end(), [&report](const std::wstring& label) {
                return report.find(L",\"" + label + L"\",") != std::wstring::npos;
            })) {
            fail("the report lacks the label " + allowedText(labels));
            return;
        }
    }
}

void HostThread::unload()
{
    // This thread holds the factory and the map: the module cannot be unloaded.
    expect(Call::CanUnloadNow, tessel_.canUnloadNow(), {S_FALSE}, "while objects live");
    if (apartment_ == Apartment::SingleThreaded) {
        CoFreeUnusedLibraries();
    }
}

void HostThread::tearDown()
{
    step_ = nullptr;
    reaction_ = Reaction::None;
    // Every deletion record goes back into a markup: one not consumed keeps the module loaded.
    for (const auto& markup : markups_) {
        if (markup->deletionRecord && !failed_) {
            undoDelete(*markup, nullptr);
        }
    }
    if (map_ && map_.Reset() != 0) {
        fail("the id map outlived the host's last reference");
    }
    for (const auto& markup : markups_) {
        markup->revived.Reset();
        if (markup->metaData && markup->metaData.Reset() != 0) {
            fail("a metadata object outlived the host's last reference");
        }
        if (markup->drawing->references() != 1) {
            fail("a drawing object kept " + std::to_string(markup->drawing->references() - 1) +
                 " references of the module");
        }
    }
    markups_.clear();
    factoryClass_.Reset();
    mapClass_.Reset();
    if (factory_ && factory_.Reset() != 0) {
        fail("the factory outlived the host's last reference");
    }
    for (const auto& viewer : viewers_) {
        if (viewer->refCount() != 1) {
            fail("a viewer kept " + std::to_string(viewer->refCount() - 1) + " references of the module");
        }
    }
    viewers_.clear();
}

// The heap spy, installed by the first thread that plays: the toolkit is loaded by then, so the
// heap spy reaches its allocations too. The task memory live then is what must be live at the end.
long taskMemoryAtStart(const test::MallocSpy& taskMemory)
{
    static const long atStart = [&taskMemory] {
        test::HeapSpy::instance();
        return taskMemory.live();
    }();
    return atStart;
}

} // namespace

extern "C" __declspec(dllexport) void tesselStressPlayThread(const TesselEntry& tessel, const ThreadProgram& program,
                                                             int threadIndex, ThreadOutcome& outcome)
{
    taskMemoryAtStart(*tessel.taskMemory);
    HostThread host(tessel, program.apartment, threadIndex);
    if (host.setUp()) {
        for (const Step& step : program.steps) {
            host.play(step);
            if (host.failed()) {
                break;
            }
        }
    }
    if (!host.failed()) {
        host.tearDown();
    }
    outcome.failed = host.failed();
    outcome.message = host.message();
}

extern "C" __declspec(dllexport) void tesselStressCheckLeftOvers(const TesselEntry& tessel,
                                                                 std::vector<std::string>& failures)
{
    if (samplehost::SampleTypedInstanceHelper::liveCount() != 0) {
        failures.push_back(std::to_string(samplehost::SampleTypedInstanceHelper::liveCount()) +
                           " typed-instance helpers outlived their factories");
    }
    test::MallocSpy& taskMemory = *tessel.taskMemory;
    const long atStart = taskMemoryAtStart(taskMemory);
    // Only with OANOCACHE=1, as the harness sets it, do BSTRs reach the spy.
    // Blocks made before the first thread started and freed since count below the start: only
    // more is a leak.
    if (taskMemory.seesBstrs() && taskMemory.live() > atStart) {
        failures.push_back("task memory: " + std::to_string(taskMemory.live() - atStart) +
                           " blocks more than when the first thread started, once everything was released");
    }
}

} // namespace tessel::stress
