/*
 * Drives the module's factory and id map through the life of a markup, from creation to deletion
 * and return, and reads its metadata into values that tests can compare. create runs newIds,
 * createMetaData and mapMarkup in turn, with the Markup carrying ids, pointers and result between
 * them. remove fills a VARIANT that restore passes to the factory once revive has put a new
 * instance under the old instance id. Failures come back as HRESULTs, an id of zero or an empty
 * text; the one expectation is in the destructor.
 */
#include "ReliabilityHost.h"

#include "TesselLibrary.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <utility>

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"

namespace tessel::test {

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kSavedHistory[] = L"as saved";

// Tessel.dll's classes, whose module is asked whether any object is left only if none was when the
// host was made and no markup was deleted in the process since: these hosts delete markups and
// keep the records (inside listeners, under allocation failures), and a record that no undo
// consumed holds the module until it unloads, which DllCanUnloadNow cannot tell from a live object.
ModuleClasses keepingDeletionRecords()
{
    ModuleClasses classes = TesselLibrary::instance().classes();
    // Both baselines are read while the rig's constructor arguments are evaluated, before this
    // host has made any object.
    const bool freeBefore = TesselLibrary::instance().canUnloadNow() == S_OK;
    const int deletionsBefore = samplehost::SampleTypedInstanceHelper::deletionCount();
    // The closure takes the original check by move before the assignment replaces it, so ask never
    // calls this wrapper.
    classes.noObjectLeft = [freeBefore, deletionsBefore, ask = std::move(classes.noObjectLeft)] {
        // With 3 deletions at construction and 4 now, the answer is true and ask is not called.
        const bool recordsMayStay =
            !freeBefore || samplehost::SampleTypedInstanceHelper::deletionCount() != deletionsBefore;
        return recordsMayStay || ask();
    };
    return classes;
}

} // namespace

std::string hexResult(HRESULT result)
{
    std::ostringstream text;
    // S_OK gives 0x00000000 and E_FAIL 0x80004005. setw lasts for one insertion, so it has to
    // follow the prefix.
    text << "0x" << std::hex << std::setw(8) << std::setfill('0') << static_cast<unsigned long>(result);
    return text.str();
}

RecordReading readRecord(IMetaData2* metaData)
{
    using Getter = HRESULT (STDMETHODCALLTYPE IMetaData3::*)(BSTR*);
    // A getter's position is its index in both vectors and in printed readings: 2 is get_Status.
    static constexpr Getter kGetters[] = {
        &IMetaData3::get_author,     &IMetaData3::get_Label,          &IMetaData3::get_Status,
        &IMetaData3::get_Name,       &IMetaData3::get_view,           &IMetaData3::get_version,
        &IMetaData3::get_markupType, &IMetaData3::get_displayType,    &IMetaData3::get_mirrorText,
        &IMetaData3::get_created,    &IMetaData3::get_modified,       &IMetaData3::get_history,
        &IMetaData3::get_notes,      &IMetaData3::get_originalHistory};
    RecordReading reading;
    ComPtr<IMetaData3> third;
    // An empty reading means there was no object to ask; a getter that fails still adds an entry
    // to both vectors.
    if (!metaData || FAILED(metaData->QueryInterface(IID_PPV_ARGS(&third)))) {
        return reading;
    }
    for (Getter getter : kGetters) {
        ScopedBstr value;
        reading.results.push_back((third.Get()->*getter)(value.receive()));
        reading.texts.push_back(text(value.get()));
    }
    return reading;
}

void PrintTo(const RecordReading& reading, std::ostream* out)
{
    for (std::size_t i = 0; i < reading.results.size() && i < reading.texts.size(); ++i) {
        std::string text;
        // Line breaks are escaped to keep a field on one line, and other characters are cut to one
        // byte; comparisons use the full texts.
        for (const wchar_t c : reading.texts[i]) {
            text += c == L'\r'   ? std::string("\\r")
                    : c == L'\n' ? std::string("\\n")
                                 : std::string(1, static_cast<char>(c));
        }
        *out << "\n  " << i << ": " << hexResult(reading.results[i]) << " \"" << text << "\"";
    }
}

ReliabilityHost::ReliabilityHost()
    : HostRig(keepingDeletionRecords(), {kCreatedType, kModifiedType, kDeletedType, kPickedType})
{
    open();
}

ReliabilityHost::~ReliabilityHost()
{
    // A host that is never destroyed, as in the process-exit runs, never reaches this check.
    EXPECT_EQ(Findings(), release());
}

ReliabilityHost::CreationTexts::CreationTexts(const Markup& markup, const wchar_t* label, const Markup* parent)
    : instanceId(markup.instanceId.c_str()), author(L"Bo Author"), label(label), history(L"older history\r\n"),
      name(L"D-1"), view(L"Plan A"), markupType(L"Cloud"), displayType(L"Rectangle Cloud"),
      parentId(parent ? parent->instanceId.c_str() : nullptr)
{
}

ReliabilityHost::Markup ReliabilityHost::create(const wchar_t* label, const Markup* parent)
{
    Markup markup = newIds();
    if (markup.id != 0) {
        createMetaData(markup, CreationTexts(markup, label, parent));
        mapMarkup(markup);
    }
    return markup;
}

ReliabilityHost::Markup ReliabilityHost::newIds()
{
    Markup markup;
    VariantInit(&markup.creationDelta);
    ScopedBstr instanceId;
    // Either failure zeroes the id, even if the first call supplied one, so create has a single
    // value to test.
    if (FAILED(map->getNextMarkupId(&markup.id)) || FAILED(map->getNextInstanceId(instanceId.receive()))) {
        markup.id = 0;
    }
    markup.instanceId = text(instanceId.get());
    return markup;
}

HRESULT ReliabilityHost::createMetaData(Markup& markup, const CreationTexts& texts)
{
    markup.result =
        factory->CreateMetaData(texts.instanceId.get(), texts.author.get(), texts.label.get(), texts.history.get(),
                                texts.name.get(), texts.view.get(), texts.markupType.get(), texts.displayType.get(),
                                texts.parentId.get(), VARIANT_TRUE, &markup.creationDelta, &markup.metaData);
    return markup.result;
}

void ReliabilityHost::mapMarkup(Markup& markup)
{
    if (!markup.metaData) {
        return;
    }
    // A restored markup still has its drawing, which is mapped again under the same id.
    if (!markup.drawing) {
        markup.drawing = FakeDrawObject::make();
    }
    map->addDrawObjectMapping(markup.id, markup.drawing.Get());
    map->addMetaDataMapping(markup.id, markup.metaData.Get());
}

HRESULT ReliabilityHost::remove(Markup& markup, VARIANT& delta)
{
    // The old content of delta is overwritten without being freed, so it must own nothing on
    // entry.
    VariantInit(&delta);
    map->unmap(markup.id);
    return factory->DeleteMetaData(markup.metaData.Get(), &delta);
}

HRESULT ReliabilityHost::revive(Markup& markup)
{
    samplehost::SampleInstance& revived = document.add(samplehost::ObservableKind::LegacyInstance, markup.instanceId);
    // The property is added before the metadata object is made over the instance.
    revived.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", kSavedHistory, L"", L"string", L""),
                                      true);
    markup.metaData.Reset();
    return factory->CreateMetaDataFromInstance(handle(&revived), ScopedBstr(L"page 1").get(), &markup.metaData);
}

HRESULT ReliabilityHost::restore(Markup& markup, const VARIANT& delta)
{
    const HRESULT wrapped = revive(markup);
    if (FAILED(wrapped)) {
        return wrapped;
    }
    const HRESULT restored = factory->UndoDeleteMetaData(markup.metaData.Get(), delta);
    // After a failed undo the markup holds its new metadata object but stays unmapped.
    if (SUCCEEDED(restored)) {
        mapMarkup(markup);
    }
    return restored;
}

std::wstring ReliabilityHost::report(HRESULT* result)
{
    ScopedBstr text;
    const HRESULT answer = map->getMetaDataMapText(text.receive());
    if (result) {
        *result = answer;
    }
    // The local text hides the function of that name, hence the qualifier.
    return SUCCEEDED(answer) ? test::text(text.get()) : std::wstring();
}

} // namespace tessel::test
