// The review core: what a viewer does with Tessel for its markups, with nothing else around it.
// Copy it into a host and replace the SDK's sample viewer (samplehost::) with the viewer's own
// document, viewer object and typed-instance helper.
//   ReviewCore core(document);                  the viewer, Tessel's factory and id map by ProgID
//   Markup door = core.create(fields);          metadata made undoably, mapped with a drawing
//   core.remove(door.id);                       unmapped and deleted, its deletion kept for undo
//   core.undo();                                the last create or remove taken back
//   std::wstring report = core.mapReport();     one line per mapped markup
// Every call that fails throws CallFailed naming the call and its HRESULT, and leaves the
// document, the id map and the undo list as they were before the call.
// Single-threaded: make it and use it on one apartment thread (COINIT_APARTMENTTHREADED).
#pragma once

#include "Tessel.h"
#include "contracts/kvx/KVXProperty.h"
#include "hostcom/ComClass.h"
#include "samplehost/ObservableKind.h"
#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace reviewcore {

inline constexpr wchar_t kFactoryProgId[] = L"Tessel.MetaDataFactory.1";
inline constexpr wchar_t kIdMapProgId[] = L"Tessel.IdMap.1";
// Where the viewer shows a markup whose deletion is undone (CreateMetaDataFromInstance).
inline constexpr wchar_t kPageDescriptor[] = L"Sheet 1";

// A call that answered a failure code: call() names it as the code wrote it.
class CallFailed : public std::runtime_error {
public:
    CallFailed(std::wstring call, HRESULT result);
    const std::wstring& call() const { return call_; }
    HRESULT result() const { return result_; }

private:
    std::wstring call_;
    HRESULT result_;
};

// Throws CallFailed when hr is a failure code.
void check(HRESULT hr, const std::wstring& call);

// A BSTR that frees itself. receive() frees what it holds and hands out a null BSTR to fill,
// as every Tessel getter wants.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::wstring& text);
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR get() const { return text_; }
    BSTR* receive();
    std::wstring text() const { return text_ ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
};

// The viewer's drawing of one markup, as the id map sees it: an IIdMapItem whose Id the map sets.
class Drawing final : public hostcom::ComClass<Drawing, IIdMapItem> {
public:
    // shape is what the drawing shows, such as "Rectangle Cloud".
    static Microsoft::WRL::ComPtr<Drawing> create(std::wstring shape);
    const std::wstring& shape() const { return shape_; }

    STDMETHODIMP get_Id(MarkupId* id) override;
    STDMETHODIMP put_Id(MarkupId id) override;

private:
    friend ComClass;
    explicit Drawing(std::wstring shape) : shape_(std::move(shape)) {}
    ~Drawing() = default;

    MarkupId id_ = 0;
    std::wstring shape_;
};

// An instance handle as Tessel takes and gives it: a bare VT_BYREF VARIANT holding the
// TypedInstance. VariantClear leaves it alone, so it needs no owner.
VARIANT instanceHandle(TypedInstance& instance);

// Copies of the instance's own properties, in the container's order: what the host keeps to
// bring a deleted markup's instance back.
std::vector<KVXToolkit::KVXProperty> copyProperties(const samplehost::SampleInstance& instance);

// What the host gives a new markup; the empty text is no value.
struct MarkupFields {
    std::wstring author;
    std::wstring label;
    std::wstring name;
    std::wstring view;
    std::wstring markupType;
    std::wstring displayType;      // also the drawing's shape
    std::wstring parentInstanceId; // a reply names the markup it answers
};

struct Markup {
    MarkupId id = 0;
    std::wstring instanceId;
    Microsoft::WRL::ComPtr<IMetaData2> metaData;
};

struct UndoResult {
    bool undone = false; // false: nothing to undo
    // After a deletion's undo, what _FireCreationEvent answered: the markup is back either way,
    // but on a failure the listeners were not told.
    HRESULT announced = S_OK;
};

class ReviewCore {
public:
    // Set-up: the viewer over the document, the factory and the id map by ProgID, the viewer
    // handed to the factory, then a typed-instance helper, which the factory owns from then on.
    // prepare, when given, sets the helper up (its listeners) before it is handed over.
    // Throws CallFailed. The document must outlive the core.
    explicit ReviewCore(samplehost::SampleDocument& document,
                        const std::function<void(samplehost::SampleTypedInstanceHelper&)>& prepare = {});
    ReviewCore(const ReviewCore&) = delete;
    ReviewCore& operator=(const ReviewCore&) = delete;

    IMetaDataFactory4& factory() const { return *factory_.Get(); }
    IIdMap3& idMap() const { return *idMap_.Get(); }
    samplehost::SampleViewer& viewer() const { return *viewer_.Get(); }

    // A fresh markup id and instance id from the map, the metadata made undoably, then the
    // drawing and the metadata mapped under the id. On a failure everything made is taken back.
    Markup create(const MarkupFields& fields);
    // Takes the mapped markup out of the map and deletes its metadata and instance, keeping what
    // an undo needs. On a failure the markup is mapped again as it was. Tessel keeps the deleted
    // record until the undo (or the process's end).
    void remove(MarkupId id);
    // Takes back the last create or remove. A failed undo leaves the document and the map as they
    // were and the step in the list to be tried again, unless the call that failed used up its
    // delta (UndoDeleteMetaData consumes it whatever it answers).
    UndoResult undo();
    std::size_t undoSteps() const { return steps_.size(); }

    // The id map's report; the empty text when no markup is mapped.
    std::wstring mapReport() const;

private:
    // A create or remove that undo takes back: its command delta, a bare VT_BYREF handle of a
    // record that the helper (a creation) or Tessel (a deletion) owns, so nothing of it is freed
    // here; for a removal, the instance as the host had it.
    struct Step {
        bool creation = true;
        MarkupId id = 0;
        std::wstring instanceId;
        VARIANT delta{};
        samplehost::ObservableKind kind = samplehost::ObservableKind::LegacyInstance;
        std::vector<KVXToolkit::KVXProperty> properties;
    };
    void undoCreation(const Step& step);
    // Sets spent once the delta is handed to UndoDeleteMetaData; returns _FireCreationEvent's answer.
    HRESULT undoDeletion(const Step& step, bool& spent);
    samplehost::SampleInstance& instanceOf(IMetaData2& metaData) const;

    samplehost::SampleDocument& document_;
    // Declared so that they go in the right order: the id map first (it releases every metadata
    // object), then the factory (which deletes the helper), then the viewer.
    Microsoft::WRL::ComPtr<samplehost::SampleViewer> viewer_;
    Microsoft::WRL::ComPtr<IMetaDataFactory4> factory_;
    Microsoft::WRL::ComPtr<IIdMap3> idMap_;
    std::vector<Step> steps_;
};

} // namespace reviewcore
