// How long the map report takes for maps of many markups, and, for smaller maps, how long the
// report order takes when built exactly as the insertion reads, with every comparison calling
// the getters of both markups. The markups are real metadata objects of Tessel.dll over the
// sample host's instances. It prints its figures; it asserts nothing.
//
//   idmap_bench [--sizes 1000,10000,20000] [--literal-sizes 1000,2000]
#include "FakeMarkups.h"
#include "LiteralReportOrder.h"
#include "TesselLibrary.h"
#include "com/Scoped.h"

#include "samplehost/SampleDocument.h"
#include "samplehost/SampleTypedInstanceHelper.h"
#include "samplehost/SampleViewer.h"

#include "Tessel.h"

#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;

namespace {

struct Markup {
    ComPtr<IMetaData2> metaData;
    ComPtr<IIdMapItem> drawObject;
};

// Reviews run over 12 months of 28 days from the start of 2010.
constexpr long kDaysOfReview = 12 * 28;
constexpr long kSecondsPerDay = 86400;
constexpr long kDaysToModify = 7;

// A time stamp in the stored form, some seconds into the review.
std::wstring stamp(long secondsIntoReview)
{
    const long day = secondsIntoReview / kSecondsPerDay;
    const long second = secondsIntoReview % kSecondsPerDay;
    wchar_t text[32];
    std::swprintf(text, 32, L"2010-%02ld-%02ldT%02ld:%02ld:%02ld.000", day / 28 + 1, day % 28 + 1, second / 3600,
                  second / 60 % 60, second % 60);
    return text;
}

// A review in the sample host: the factory of Tessel.dll makes every markup's
// metadata over an instance of the sample document, as the viewer does.
class Review {
public:
    Review()
        : factory_(tessel::test::TesselLibrary::instance().create<IMetaDataFactory4>(CLSID_CMetaDataFactory)),
          viewer_(samplehost::SampleViewer::create(&document_))
    {
        if (!factory_) {
            return;
        }
        factory_->put__Viewer(viewer_.Get());
        VARIANT helper;
        VariantInit(&helper);
        helper.vt = VT_BYREF;
        helper.byref = new samplehost::SampleTypedInstanceHelper();
        factory_->put__TypedInstanceHelper(helper);
    }

    // The markups of a review: created at whole minutes over the review, labels repeating, modified
    // within a week of their creation. `unreadable` is the share of creation stamps that cannot be read.
    std::vector<Markup> markups(std::size_t count, double unreadable, unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<Markup> made;
        made.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Markup markup = make(random, unreadable);
            if (!markup.metaData) {
                return {};
            }
            made.push_back(std::move(markup));
        }
        return made;
    }

private:
    Markup make(std::mt19937& random, double unreadable)
    {
        const long lastCreation = (kDaysOfReview - kDaysToModify) * kSecondsPerDay / 60 - 1;
        const long created = std::uniform_int_distribution<long>(0, lastCreation)(random) * 60;
        const long modified =
            created + std::uniform_int_distribution<long>(0, kDaysToModify * kSecondsPerDay - 1)(random);
        const bool readable = std::uniform_real_distribution<double>(0, 1)(random) >= unreadable;
        const int label = std::uniform_int_distribution<int>(1, 500)(random);

        Markup markup;
        VARIANT delta;
        VariantInit(&delta);
        const std::wstring instanceId = L"__Markup_Instance_Id__" + std::to_wstring(++instances_);
        const HRESULT hr = factory_->CreateMetaData(
            ScopedBstr(instanceId.c_str()).get(), ScopedBstr(L"Reviewer").get(),
            ScopedBstr((L"Markup " + std::to_wstring(label)).c_str()).get(), ScopedBstr(L"Created\r\nChecked").get(),
            ScopedBstr(L"Name").get(), ScopedBstr(L"Plan").get(), ScopedBstr(L"Cloud").get(),
            ScopedBstr(L"Rectangle Cloud").get(), nullptr, VARIANT_FALSE, &delta, &markup.metaData);
        if (FAILED(hr) || FAILED(markup.metaData->put_created(ScopedBstr(readable ? stamp(created).c_str() : L"").get())) ||
            FAILED(markup.metaData->put_modified(ScopedBstr(stamp(modified).c_str()).get()))) {
            return {};
        }
        markup.drawObject = tessel::test::FakeDrawObject::make();
        return markup;
    }

    samplehost::SampleDocument document_;
    ComPtr<IMetaDataFactory4> factory_;
    ComPtr<samplehost::SampleViewer> viewer_;
    long instances_ = 0;
};

ComPtr<IIdMap3> mapOf(const std::vector<Markup>& markups)
{
    if (markups.empty()) {
        return nullptr;
    }
    ComPtr<IIdMap3> map = tessel::test::TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
    MarkupId id = 0;
    for (const Markup& markup : markups) {
        ++id;
        if (FAILED(map->addDrawObjectMapping(id, markup.drawObject.Get())) ||
            FAILED(map->addMetaDataMapping(id, markup.metaData.Get()))) {
            return nullptr;
        }
    }
    return map;
}

template <class Work>
double milliseconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds of one report of the map; negative when the report fails.
double reportTime(IIdMap3* map)
{
    ScopedBstr text;
    HRESULT hr = E_FAIL;
    const double time = milliseconds([&] { hr = map->getMetaDataMapText(text.receive()); });
    return SUCCEEDED(hr) ? time : -1;
}

std::vector<std::size_t> sizesFrom(const char* list)
{
    std::vector<std::size_t> sizes;
    for (const char* at = list; *at;) {
        char* end = nullptr;
        const unsigned long size = std::strtoul(at, &end, 10);
        if (end == at) {
            break;
        }
        sizes.push_back(size);
        at = *end == ',' ? end + 1 : end;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {1000, 10000, 20000};
    std::vector<std::size_t> literalSizes = {1000, 2000};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) {
            sizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--literal-sizes") == 0) {
            literalSizes = sizesFrom(argv[i + 1]);
        }
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 2;
    }
    int result = 0;
    Review review;
    std::printf("Map report: every creation stamp readable, and 1%% unreadable (no sorted insertion then)\n");
    std::printf("%10s %14s %18s\n", "markups", "report ms", "1% unreadable ms");
    for (const std::size_t size : sizes) {
        const ComPtr<IIdMap3> readable = mapOf(review.markups(size, 0, 1));
        const ComPtr<IIdMap3> someUnreadable = mapOf(review.markups(size, 0.01, 1));
        if (!readable || !someUnreadable) {
            std::printf("%10zu    the map could not be built\n", size);
            result = 1;
            continue;
        }
        std::printf("%10zu %14.1f %18.1f\n", size, reportTime(readable.Get()), reportTime(someUnreadable.Get()));
    }

    std::printf("\nReport order built as the insertion reads, getters called in every comparison\n");
    std::printf("%10s %14s %14s %10s\n", "markups", "literal ms", "report ms", "ratio");
    for (const std::size_t size : literalSizes) {
        const std::vector<Markup> markups = review.markups(size, 0, 2);
        const ComPtr<IIdMap3> map = mapOf(markups);
        if (!map) {
            std::printf("%10zu    the map could not be built\n", size);
            result = 1;
            continue;
        }
        std::vector<std::pair<MarkupId, IMetaData2*>> visits;
        MarkupId id = 0;
        for (const Markup& markup : markups) {
            visits.emplace_back(++id, markup.metaData.Get());
        }
        const double literal = milliseconds([&] { tessel::test::literalReportOrder(visits); });
        const double report = reportTime(map.Get());
        std::printf("%10zu %14.1f %14.1f %10.1f\n", size, literal, report, report > 0 ? literal / report : 0.0);
    }
    CoUninitialize();
    return result;
}
