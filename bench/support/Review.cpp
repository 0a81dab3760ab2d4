/*
 * Sets up a sample host around the Tessel library and fills it with markups for the benchmarks to
 * work on. A Review opens the host rig, makes markups with random labels and stamps through the
 * module's own factory, and can delete one and bring it back. The free functions work on such
 * markups, reaching the instance behind one or mapping a list of them. Closing a Review reports
 * what it left behind and adds to a count for the whole process, so leftBehind() tells the full
 * result only after the reviews are destroyed.
 */
#include "Review.h"

#include "ForeignMetaData.h"
#include "TesselLibrary.h"
#include "com/Scoped.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "hostcom/ComClass.h"
#include "samplehost/SampleTypedInstanceHelper.h"

#include <cstdio>
#include <utility>

namespace tessel::bench {

using Microsoft::WRL::ComPtr;

namespace {

// Counts reviews and not findings: a review with three findings adds one.
int reviewsLeavingSomething = 0;

// Reviews run over 12 months of 28 days from the start of 2010.
constexpr long kDaysOfReview = 12 * 28;
constexpr long kSecondsPerDay = 86400;
constexpr long kDaysToModify = 7;
constexpr int kLabels = 500;

// A time stamp in the stored form, some seconds into the review.
std::wstring stamp(long secondsIntoReview)
{
    // Months of 28 days make every date valid, February included. Day 30 and 3661 seconds give 30
    // / 28 + 1 = 2 and 30 % 28 + 1 = 3, so 2010-02-03T01:01:01.000. The argument must stay below
    // 336 days, or the month would become 13.
    const long day = secondsIntoReview / kSecondsPerDay;
    const long second = secondsIntoReview % kSecondsPerDay;
    wchar_t text[32];
    std::swprintf(text, 32, L"2010-%02ld-%02ldT%02ld:%02ld:%02ld.000", day / 28 + 1, day % 28 + 1, second / 3600,
                  second / 60 % 60, second % 60);
    return text;
}

// A drawing object as the host maps it: it keeps the id the map gives it.
class DrawObject final : public hostcom::ComClass<DrawObject, IIdMapItem> {
public:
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
    MarkupId id_ = 0;
};

} // namespace

Review::Review() : rig_(test::TesselLibrary::instance().classes(), {})
{
    dispatcher_ = &rig_.helper->dispatcher();
    // A failed opening does not throw; it only shows in ready_, which a caller has to check before
    // using the review.
    ready_ = SUCCEEDED(rig_.open());
}

Review::~Review()
{
    const test::HostRig::Findings findings = rig_.release();
    for (const std::string& finding : findings) {
        std::fprintf(stderr, "FAILED: a review left something behind: %s\n", finding.c_str());
        std::printf("FAILED: a review left something behind: %s\n", finding.c_str());
    }
    if (!findings.empty()) {
        ++reviewsLeavingSomething;
    }
}

int Review::leftBehind()
{
    return reviewsLeavingSomething;
}

Markup Review::make()
{
    // Counted in minutes: 329 * 1440 - 1 = 473759. The latest creation plus the longest wait, 7
    // days less a second, comes to second 29030339, still inside the 29030400 seconds of the
    // review.
    const long lastCreation = (kDaysOfReview - kDaysToModify) * kSecondsPerDay / 60 - 1;
    const long created = std::uniform_int_distribution<long>(0, lastCreation)(random_) * 60;
    const long modified = created + std::uniform_int_distribution<long>(0, kDaysToModify * kSecondsPerDay - 1)(random_);
    // With 500 labels to draw from, any larger set of markups has to share some.
    const int label = std::uniform_int_distribution<int>(1, kLabels)(random_);

    Markup markup;
    // Counted before the creation is tried, so a failed attempt uses up its number and no instance
    // id occurs twice within a review.
    ++made_;
    markup.instanceId = L"__Markup_Instance_Id__" + std::to_wstring(made_);
    markup.name = L"N" + std::to_wstring(made_);
    VARIANT delta;
    VariantInit(&delta);
    const HRESULT hr = rig_.factory->CreateMetaData(
        ScopedBstr(markup.instanceId.c_str()).get(), ScopedBstr(L"Reviewer").get(),
        ScopedBstr((L"Markup " + std::to_wstring(label)).c_str()).get(), ScopedBstr(L"Created\r\nChecked").get(),
        ScopedBstr(markup.name.c_str()).get(), ScopedBstr(L"Plan").get(), ScopedBstr(L"Cloud").get(),
        ScopedBstr(L"Rectangle Cloud").get(), nullptr, VARIANT_FALSE, &delta, &markup.metaData);
    // The stamps are put over whatever the creation set. If any step fails, an empty Markup goes
    // back, whose null metaData is what markups() tests.
    if (FAILED(hr) || FAILED(markup.metaData->put_created(ScopedBstr(stamp(created).c_str()).get())) ||
        FAILED(markup.metaData->put_modified(ScopedBstr(stamp(modified).c_str()).get()))) {
        return {};
    }
    markup.drawObject = newDrawObject();
    return markup;
}

// Deletes the markup, adds a new instance under the same id, makes metadata for it and applies the
// undo. `spent` is initialised without being cleared, so it must come in holding nothing; it goes
// out with the undo data that undoAgain can use once more.
HRESULT Review::deleteAndUndo(Markup& markup, VARIANT& spent)
{
    VariantInit(&spent);
    HRESULT hr = rig_.factory->DeleteMetaData(markup.metaData.Get(), &spent);
    if (FAILED(hr)) {
        return hr;
    }
    samplehost::SampleInstance& back = rig_.document.add(samplehost::ObservableKind::LegacyInstance, markup.instanceId);
    back.properties()->addProperty(new KVXToolkit::KVXProperty(L"History", L"", L"", L"string", L""), true);
    VARIANT handle;
    VariantInit(&handle);
    // The variant only carries the address of the instance, which stays with the document, so
    // there is nothing to clear afterwards.
    handle.vt = VT_BYREF;
    handle.byref = &back;
    ComPtr<IMetaData2> restored;
    hr = rig_.factory->CreateMetaDataFromInstance(handle, ScopedBstr(L"page 1").get(), &restored);
    if (FAILED(hr)) {
        return hr;
    }
    hr = rig_.factory->UndoDeleteMetaData(restored.Get(), spent);
    // The markup moves to the new object even if the undo failed, since its old one has been
    // deleted.
    markup.metaData = restored;
    return hr;
}

HRESULT Review::undoAgain(Markup& markup, const VARIANT& spent)
{
    return rig_.factory->UndoDeleteMetaData(markup.metaData.Get(), spent);
}

std::vector<Markup> Review::markups(std::size_t count)
{
    std::vector<Markup> made;
    made.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Markup markup = make();
        // All or nothing: one failure gives an empty list and not a shorter one, so a caller can
        // compare the size with the count it asked for.
        if (!markup.metaData) {
            return {};
        }
        made.push_back(std::move(markup));
    }
    return made;
}

// Gives null when the getter fails or the handle is not a plain VT_BYREF. The pointer is borrowed
// and the caller must not release it.
TypedInstance* instanceOf(IMetaData2* metaData)
{
    VARIANT handle;
    VariantInit(&handle);
    if (FAILED(metaData->get__Instance(&handle)) || handle.vt != VT_BYREF) {
        return nullptr;
    }
    return static_cast<TypedInstance*>(handle.byref);
}

ComPtr<IIdMap3> mapOf(const std::vector<Markup>& markups, bool foreign)
{
    ComPtr<IIdMap3> map = test::TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
    if (!map) {
        return nullptr;
    }
    MarkupId id = 0;
    for (const Markup& markup : markups) {
        // Ids start at 1 and follow the order of the list, so the first markup gets 1.
        ++id;
        ComPtr<IMetaData2> mapped = markup.metaData;
        ComPtr<IIdMapItem> drawObject = markup.drawObject;
        // A foreign map gets a wrapper over each metadata object and a fresh drawing object, so
        // the markup's own drawing object keeps the id it has from another map.
        if (foreign) {
            mapped = ForeignMetaData::over(markup.metaData.Get());
            drawObject = newDrawObject();
        }
        // One failed mapping gives up the whole map, so a caller never gets one that is partly
        // filled.
        if (!mapped || FAILED(map->addDrawObjectMapping(id, drawObject.Get())) ||
            FAILED(map->addMetaDataMapping(id, mapped.Get()))) {
            return nullptr;
        }
    }
    return map;
}

ComPtr<IIdMapItem> newDrawObject()
{
    return ComPtr<IIdMapItem>(new DrawObject());
}

} // namespace tessel::bench
