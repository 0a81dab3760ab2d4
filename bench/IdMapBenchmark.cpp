// The figures of the host's hot paths, in one run on one machine. The markups are real metadata
// objects of Tessel.dll over the sample host's instances.
//
// The map report first: through the getters, as it reads a metadata object of another maker (a
// forwarding view of each markup), beside the report over the module's own objects, which reads
// each markup once; the two texts, and the orders in them, must be the same, and the order must
// be the one the insertion describes, built literally for the smaller maps. Then the report
// beside the report as it was made before its stages were made cheaper (today vs new), which
// must give the same text. Then the cost of
// single calls for maps of growing size, with a plain hash map's lookup beside the module's, and
// the bytes per markup of the id map and of its instance id index; then the report of a large map
// with every stamp readable and with 1% of the creation stamps unreadable. It ends with two
// summary lines; any difference between the texts or the orders fails the run.
//
// Last, the memory that spent deletion records keep: the process's private memory after 1,000
// deletions and undos of one markup, and after many more, with the address space that the tokens
// of the deltas take per deletion; a delta that was used already must be
// refused after each step (the stale-delta case), or the run fails.
//
// Last, the figures against floors: the report beside the same text made from records prepared
// beforehand (sorting and writing the lines only), and its stages one by one; then the host's
// writes and lookups, each the median of five runs with the fastest and the slowest, with the
// markups visited in creation order and shuffled (a fixed seed). The summary3 line gives them.
//
//   idmap_bench [--sizes 1000,10000,20000,50000] [--today-sizes 20000,50000] [--literal-sizes 1000,2000]
//               [--hot-sizes 1000,10000,100000] [--unreadable-size 100000] [--cycles 1000000]
//               [--floor-sizes 20000,100000,200000] [--write-size 10000]
#include "EarlierPaths.h"
#include "EarlierReport.h"
#include "LiteralReportOrder.h"
#include "ReportFloor.h"
#include "Review.h"
#include "TesselLibrary.h"
#include "com/Scoped.h"
#include "idmap/InstanceIdKey.h"
#include "idmap/MapReport.h"
#include "libraries/ToolkitGate.h"

#include "contracts/kvx/KVXProperty.h"
#include "contracts/kvx/KVXPropertyContainer.h"
#include "samplehost/SampleInstance.h"

#include "Tessel.h"

#include <objbase.h>
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::bench::Markup;
using tessel::bench::Review;

namespace {

constexpr int kRuns = 3;
// Two paths timed in turn take the median of this many runs each.
constexpr int kAlternateRuns = 5;
// Single calls are timed over at most this many markups of the map.
constexpr std::size_t kCallsPerRow = 10000;
constexpr std::size_t kOtherListeners = 100000;
constexpr std::size_t kExtraProperties = 1000;

bool failed = false;

void fail(const char* what, std::size_t size)
{
    std::fprintf(stderr, "FAILED: %s (%zu markups)\n", what, size);
    std::printf("FAILED: %s (%zu markups)\n", what, size);
    failed = true;
}

template <class Work>
double milliseconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class Work>
double medianMilliseconds(Work&& work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        times.push_back(milliseconds(work));
    }
    return median(std::move(times));
}

// Microseconds per call, the median of the runs, each making one call for every item.
template <class Call>
double microsecondsPerCall(std::size_t items, Call&& call)
{
    if (items == 0) {
        return 0;
    }
    return medianMilliseconds([&] {
               for (std::size_t i = 0; i < items; ++i) {
                   call(i);
               }
           }) *
           1000.0 / static_cast<double>(items);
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

std::string sizeLabel(std::size_t size)
{
    return size % 1000 == 0 ? std::to_string(size / 1000) + "k" : std::to_string(size);
}

double ratio(double numerator, double denominator)
{
    return denominator > 0 ? numerator / denominator : 0.0;
}

struct Report {
    double milliseconds = -1;
    std::wstring text;
};

Report reportOf(IIdMap3* map)
{
    Report report;
    HRESULT hr = S_OK;
    report.milliseconds = medianMilliseconds([&] {
        ScopedBstr text;
        hr = map->getMetaDataMapText(text.receive());
        report.text.assign(text.c_str(), text.length());
    });
    if (FAILED(hr)) {
        report.milliseconds = -1;
    }
    return report;
}

// The markup names in the order of the report's lines; each line holds its name as the quoted
// third field.
std::vector<std::wstring> namesInOrder(const std::wstring& text)
{
    std::vector<std::wstring> names;
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find(L"\"\n", lineStart);
        lineEnd = lineEnd == std::wstring::npos ? text.size() : lineEnd + 2;
        const std::size_t open = text.find(L",\"N", lineStart);
        const std::size_t close = open < lineEnd ? text.find(L"\",", open + 2) : std::wstring::npos;
        names.push_back(close < lineEnd ? text.substr(open + 2, close - open - 2) : std::wstring());
        lineStart = lineEnd;
    }
    return names;
}

std::vector<std::wstring> namesOf(const std::vector<Markup>& markups, const std::vector<MarkupId>& order)
{
    std::vector<std::wstring> names;
    for (const MarkupId id : order) {
        names.push_back(id >= 1 && static_cast<std::size_t>(id) <= markups.size() ? markups[id - 1].name : L"?");
    }
    return names;
}

struct ReportFigures {
    std::map<std::size_t, double> getters;
    std::map<std::size_t, double> own;
};

ReportFigures reportTable(const std::vector<std::size_t>& sizes)
{
    ReportFigures figures;
    std::printf("Map report: through the getters, and over the module's own objects (each read once)\n");
    std::printf("%10s %14s %14s %10s\n", "markups", "getters ms", "own ms", "speed-up");
    for (const std::size_t size : sizes) {
        Review review;
        const std::vector<Markup> markups = review.ready() ? review.markups(size) : std::vector<Markup>();
        const ComPtr<IIdMap3> own = markups.empty() ? nullptr : tessel::bench::mapOf(markups, false);
        const ComPtr<IIdMap3> foreign = markups.empty() ? nullptr : tessel::bench::mapOf(markups, true);
        if (!own || !foreign) {
            fail("the maps could not be built", size);
            continue;
        }
        const Report byGetters = reportOf(foreign.Get());
        const Report byOwn = reportOf(own.Get());
        if (byGetters.milliseconds < 0 || byOwn.milliseconds < 0) {
            fail("a report failed", size);
            continue;
        }
        if (byGetters.text != byOwn.text) {
            fail("the report over the module's own objects differs from the report through the getters", size);
        }
        const std::vector<std::wstring> order = namesInOrder(byOwn.text);
        if (order != namesInOrder(byGetters.text)) {
            fail("the two reports list the markups in different orders", size);
        }
        if (order.size() != size) {
            fail("the report does not give one line per markup", size);
        }
        figures.getters[size] = byGetters.milliseconds;
        figures.own[size] = byOwn.milliseconds;
        std::printf("%10zu %14.1f %14.1f %9.2fx\n", size, byGetters.milliseconds, byOwn.milliseconds,
                    ratio(byGetters.milliseconds, byOwn.milliseconds));
    }
    if (figures.own.size() >= 2) {
        const auto last = std::prev(figures.own.end());
        const auto before = std::prev(last);
        std::printf("%10s %13.2fx %13.2fx   (%s/%s)\n", "growth",
                    ratio(figures.getters[last->first], figures.getters[before->first]),
                    ratio(last->second, before->second), sizeLabel(last->first).c_str(),
                    sizeLabel(before->first).c_str());
    }
    return figures;
}

// The first line in which two reports differ, as each gives it.
void printFirstDifference(const std::wstring& before, const std::wstring& now)
{
    const auto [inBefore, inNow] = std::mismatch(before.begin(), before.end(), now.begin(), now.end());
    const auto lineOf = [](const std::wstring& text, std::wstring::const_iterator at) {
        const std::size_t position = static_cast<std::size_t>(at - text.begin());
        const std::size_t start = position == 0 ? 0 : text.rfind(L'\n', position - 1) + 1;
        return text.substr(start, text.find(L'\n', position) - start);
    };
    std::printf("  before: %ls\n  now:    %ls\n", lineOf(before, inBefore).c_str(), lineOf(now, inNow).c_str());
}

// The report over the module's own objects beside the report as it was made before its stages
// were made cheaper. Both run in this process, over the same instances and with the same
// toolkit, so that they differ only in their stages; the module's own report through Tessel.dll
// is timed beside them. The three texts must be the same. The speed-up of each size, by map size.
std::map<std::size_t, double> todayTable(const std::vector<std::size_t>& sizes)
{
    std::map<std::size_t, double> speedUps;
    if (sizes.empty()) {
        return speedUps;
    }
    std::printf("\nMap report today vs new: the earlier stages beside the module's (in this process), same text\n");
    std::printf("%10s %14s %14s %10s %14s\n", "markups", "today ms", "new ms", "speed-up", "Tessel.dll ms");
    if (FAILED(tessel::toolkitGate::reach())) {
        fail("the toolkit cannot be reached in this process", 0);
        return speedUps;
    }
    for (const std::size_t size : sizes) {
        Review review;
        const std::vector<Markup> markups = review.ready() ? review.markups(size) : std::vector<Markup>();
        const ComPtr<IIdMap3> own = markups.empty() ? nullptr : tessel::bench::mapOf(markups, false);
        if (!own) {
            fail("the map could not be built", size);
            continue;
        }
        std::vector<tessel::MarkupVisit> visits;
        for (std::size_t i = 0; i < markups.size(); ++i) {
            visits.push_back({static_cast<MarkupId>(i + 1), markups[i].metaData});
        }
        std::wstring today;
        std::wstring fresh;
        double todayTime = 0;
        double freshTime = 0;
        {
            // The two are made in turn, so that a swing of the machine's load falls on both.
            const tessel::bench::ModuleResources resources;
            std::vector<double> todayTimes;
            std::vector<double> freshTimes;
            for (int run = 0; run < kAlternateRuns; ++run) {
                todayTimes.push_back(milliseconds([&] { today = tessel::bench::mapReportAsBefore(visits); }));
                freshTimes.push_back(milliseconds([&] { fresh = tessel::buildMapReport(visits).text; }));
            }
            todayTime = median(todayTimes);
            freshTime = median(freshTimes);
        }
        const Report module = reportOf(own.Get());
        if (module.milliseconds < 0) {
            fail("the report failed", size);
            continue;
        }
        if (today != module.text) {
            fail("the report differs from the report as it was made before", size);
            printFirstDifference(today, module.text);
        }
        if (fresh != module.text) {
            fail("the report in this process differs from the report of Tessel.dll", size);
            printFirstDifference(fresh, module.text);
        }
        speedUps[size] = ratio(todayTime, freshTime);
        std::printf("%10zu %14.1f %14.1f %9.2fx %14.1f\n", size, todayTime, freshTime, speedUps[size],
                    module.milliseconds);
    }
    return speedUps;
}

void literalTable(const std::vector<std::size_t>& sizes)
{
    std::printf("\nReport order built literally as the insertion reads (getters in every comparison)\n");
    std::printf("%10s %14s %14s %10s\n", "markups", "literal ms", "report ms", "ratio");
    for (const std::size_t size : sizes) {
        Review review;
        const std::vector<Markup> markups = review.ready() ? review.markups(size) : std::vector<Markup>();
        const ComPtr<IIdMap3> map = markups.empty() ? nullptr : tessel::bench::mapOf(markups, false);
        if (!map) {
            fail("the map could not be built", size);
            continue;
        }
        std::vector<std::pair<MarkupId, IMetaData2*>> visits;
        MarkupId id = 0;
        for (const Markup& markup : markups) {
            visits.emplace_back(++id, markup.metaData.Get());
        }
        std::vector<MarkupId> literal;
        const double literalTime = milliseconds([&] { literal = tessel::test::literalReportOrder(visits); });
        const Report report = reportOf(map.Get());
        if (report.milliseconds < 0) {
            fail("the report failed", size);
            continue;
        }
        if (namesInOrder(report.text) != namesOf(markups, literal)) {
            fail("the report's order differs from the literal insertion order", size);
        }
        std::printf("%10zu %14.1f %14.1f %10.1f\n", size, literalTime, report.milliseconds,
                    ratio(literalTime, report.milliseconds));
    }
}

class OtherListener final : public MessageListener {
public:
    MessageResult* handleMessage(KVXApplicationFramework::KVXAppMessage*) override
    {
        ++calls;
        return nullptr;
    }
    std::size_t calls = 0;
};

// One row of the hot paths: microseconds per call at each size.
struct Row {
    const char* name;
    std::map<std::size_t, double> perCall;
};

struct HotFigures {
    std::vector<Row> rows;
    double labelWide = 0;
    double labelWideEarlier = 0;
    double lookup = 0;
    double lookupEarlier = 0;
    double lookupPlain = 0;
    double putStatusAt10k = -1;
    double indexBeyondKeys = 0;
    double indexBytes = 0;
};

enum RowIndex {
    Create,
    GetLabel,
    GetLabelWide,
    GetLabelWideEarlier,
    PutLabel,
    PutStatus,
    IdFromMetaData,
    MetaDataFromId,
    Lookup,
    LookupEarlier,
    LookupPlain,
    LookupPlainPrebuilt,
    DeliveryAlone,
    DeliveryAmongOthers,
};

// The bytes in use on all of the process's heaps: the C library's, where the module's containers
// live, and the process heap, where BSTRs do.
std::size_t heapBytesInUse()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    std::size_t total = 0;
    for (const HANDLE heap : heaps) {
        if (!HeapLock(heap)) {
            continue;
        }
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                total += entry.cbData + entry.cbOverhead;
            }
        }
        HeapUnlock(heap);
    }
    return total;
}

struct MemoryFigures {
    std::size_t size = 0;
    double idMap = 0;
    double index = 0;
    double indexOnHeap = 0;
    double indexKeys = 0;
};

double perMarkup(std::size_t bytes, std::size_t size)
{
    return size ? static_cast<double>(bytes) / static_cast<double>(size) : 0.0;
}

double heapGrowth(std::size_t before, std::size_t after)
{
    return after > before ? static_cast<double>(after - before) : 0.0;
}

// Bytes per markup: of a second id map of the markups, on the heaps, and of the instance id index
// alone, as it counts its blocks and tables and on the heaps, beside its keys' texts and sort keys.
MemoryFigures memoryOf(const std::vector<Markup>& markups)
{
    MemoryFigures figures;
    figures.size = markups.size();
    std::size_t before = heapBytesInUse();
    ComPtr<IIdMap3> map = tessel::bench::mapOf(markups, false);
    figures.idMap = heapGrowth(before, heapBytesInUse()) / static_cast<double>(markups.size());
    map.Reset();
    before = heapBytesInUse();
    auto index = std::make_unique<tessel::InstanceIdIndex>();
    MarkupId id = 0;
    for (const Markup& markup : markups) {
        index->insert_or_assign(tessel::instanceIdKey(markup.instanceId.c_str()), ++id);
    }
    figures.indexOnHeap = heapGrowth(before, heapBytesInUse()) / static_cast<double>(markups.size());
    figures.index = perMarkup(index->bytes(), markups.size());
    figures.indexKeys = perMarkup(index->keyBytes(), markups.size());
    return figures;
}

bool hostUtilityRegistered()
{
    CLSID utility;
    ComPtr<IUnknown> object;
    return SUCCEEDED(CLSIDFromProgID(L"OxCommon.OxViewerUtility.1", &utility)) &&
           SUCCEEDED(CoCreateInstance(utility, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
}

HotFigures hotTable(const std::vector<std::size_t>& sizes)
{
    HotFigures figures;
    std::vector<MemoryFigures> memory;
    figures.rows = {{"CreateMetaData + mapping", {}},
                    {"get_Label", {}},
                    {"get_Label, 1000 properties", {}},
                    {"  earlier collector", {}},
                    {"put_Label", {}},
                    {"put_Status", {}},
                    {"getIdFromMetaData", {}},
                    {"getMetaDataFromId", {}},
                    {"getMarkupIdFromInstanceId", {}},
                    {"  earlier index", {}},
                    {"  unordered_map, key built", {}},
                    {"  unordered_map, key given", {}},
                    {"delivery, no other listeners", {}},
                    {"delivery, 100000 others", {}}};
    for (const std::size_t size : sizes) {
        std::vector<OtherListener> others(kOtherListeners);
        Review review;
        const ComPtr<IIdMap3> map = tessel::test::TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
        if (!review.ready() || !map) {
            fail("no factory or map", size);
            continue;
        }
        std::vector<Markup> markups;
        markups.reserve(size);
        bool built = true;
        const double create = milliseconds([&] {
            for (std::size_t i = 0; i < size && built; ++i) {
                Markup markup = review.make();
                const auto id = static_cast<MarkupId>(i + 1);
                built = markup.metaData && SUCCEEDED(map->addDrawObjectMapping(id, markup.drawObject.Get())) &&
                        SUCCEEDED(map->addMetaDataMapping(id, markup.metaData.Get()));
                markups.push_back(std::move(markup));
            }
        });
        if (!built) {
            fail("the map could not be built", size);
            continue;
        }
        figures.rows[Create].perCall[size] = create * 1000.0 / static_cast<double>(size);

        // The calls go to markups spread over the whole map.
        const std::size_t calls = std::min(size, kCallsPerRow);
        const std::size_t stride = size / calls;
        const auto markupAt = [&](std::size_t i) -> Markup& { return markups[i * stride]; };
        std::vector<ScopedBstr> instanceIds;
        tessel::bench::EarlierInstanceIdIndex earlierIndex;
        for (std::size_t i = 0; i < size; ++i) {
            earlierIndex.add(markups[i].instanceId.c_str(), static_cast<MarkupId>(i + 1));
        }
        for (std::size_t i = 0; i < calls; ++i) {
            instanceIds.emplace_back(markupAt(i).instanceId.c_str());
        }

        figures.rows[GetLabel].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            ScopedBstr label;
            markupAt(i).metaData->get_Label(label.receive());
        });

        Markup wide = review.make();
        auto* const wideInstance =
            static_cast<samplehost::SampleInstance*>(tessel::bench::instanceOf(wide.metaData.Get()));
        if (!wideInstance || !wideInstance->properties()) {
            fail("no instance to widen", size);
            continue;
        }
        for (std::size_t i = 0; i < kExtraProperties; ++i) {
            const std::wstring name = L"Extra " + std::to_wstring(i);
            wideInstance->properties()->addProperty(
                new KVXToolkit::KVXProperty(name.c_str(), L"value", L"", L"string", L""), true);
        }
        const std::size_t wideCalls = 200;
        figures.rows[GetLabelWide].perCall[size] = microsecondsPerCall(wideCalls, [&](std::size_t) {
            ScopedBstr label;
            wide.metaData->get_Label(label.receive());
        });
        figures.rows[GetLabelWideEarlier].perCall[size] =
            microsecondsPerCall(wideCalls, [&](std::size_t) { tessel::bench::labelAsBefore(wideInstance); });

        figures.rows[PutLabel].perCall[size] = microsecondsPerCall(
            calls, [&](std::size_t i) { markupAt(i).metaData->put_Label(ScopedBstr(L"Checked").get()); });
        figures.rows[PutStatus].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            markupAt(i).metaData->put_Status(ScopedBstr(i % 2 ? L"Done" : L"For Review").get());
        });
        figures.rows[IdFromMetaData].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            MarkupId id = 0;
            map->getIdFromMetaData(markupAt(i).metaData.Get(), &id);
        });
        figures.rows[MetaDataFromId].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            IMetaData2* metaData = nullptr;
            if (SUCCEEDED(map->getMetaDataFromId(static_cast<MarkupId>(i * stride + 1), &metaData))) {
                metaData->Release();
            }
        });
        std::size_t wrong = 0;
        figures.rows[Lookup].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            MarkupId id = 0;
            if (FAILED(map->getMarkupIdFromInstanceId(instanceIds[i].get(), &id)) ||
                id != static_cast<MarkupId>(i * stride + 1)) {
                ++wrong;
            }
        });
        figures.rows[LookupEarlier].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            if (earlierIndex.find(instanceIds[i].get()) != static_cast<MarkupId>(i * stride + 1)) {
                ++wrong;
            }
        });
        // A plain hash map of the same texts, filled in one loop, looked up with a key built per
        // lookup as a caller holding a BSTR would, and with the key given.
        std::unordered_map<std::wstring, int> plain;
        for (std::size_t i = 0; i < size; ++i) {
            plain.emplace(markups[i].instanceId, static_cast<int>(i + 1));
        }
        figures.rows[LookupPlain].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            const auto found = plain.find(std::wstring(instanceIds[i].get()));
            if (found == plain.end() || found->second != static_cast<int>(i * stride + 1)) {
                ++wrong;
            }
        });
        std::vector<std::wstring> builtKeys;
        for (std::size_t i = 0; i < calls; ++i) {
            builtKeys.emplace_back(instanceIds[i].get());
        }
        figures.rows[LookupPlainPrebuilt].perCall[size] = microsecondsPerCall(calls, [&](std::size_t i) {
            const auto found = plain.find(builtKeys[i]);
            if (found == plain.end() || found->second != static_cast<int>(i * stride + 1)) {
                ++wrong;
            }
        });
        if (wrong != 0) {
            fail("an instance id lookup gave the wrong markup", size);
        }
        memory.push_back(memoryOf(markups));

        IMetaData2* const announcer = markups.front().metaData.Get();
        figures.rows[DeliveryAlone].perCall[size] =
            microsecondsPerCall(calls, [&](std::size_t) { announcer->_FireModificationEvent(); });
        // Listeners of a thousand other types, a hundred each.
        for (std::size_t i = 0; i < others.size(); ++i) {
            review.dispatcher().registerListener(0x7E57000000000000ull + i % 1000, &others[i]);
        }
        figures.rows[DeliveryAmongOthers].perCall[size] =
            microsecondsPerCall(calls, [&](std::size_t) { announcer->_FireModificationEvent(); });
        for (std::size_t i = 0; i < others.size(); ++i) {
            review.dispatcher().unregisterListener(0x7E57000000000000ull + i % 1000, &others[i]);
        }
        if (std::any_of(others.begin(), others.end(), [](const OtherListener& other) { return other.calls != 0; })) {
            fail("a listener of another type was called", size);
        }
    }

    std::printf("\nHot paths: microseconds per call (median of %d runs); the host's common library %s\n", kRuns,
                hostUtilityRegistered() ? "registered" : "NOT registered");
    std::printf("%-30s", "operation");
    for (const std::size_t size : sizes) {
        std::printf(" %10s", (sizeLabel(size) + " us").c_str());
    }
    std::printf(" %10s\n", "growth");
    for (const Row& row : figures.rows) {
        std::printf("%-30s", row.name);
        for (const std::size_t size : sizes) {
            const auto found = row.perCall.find(size);
            std::printf(" %10.2f", found == row.perCall.end() ? 0.0 : found->second);
        }
        const double growth =
            row.perCall.size() >= 2 ? ratio(std::prev(row.perCall.end())->second, row.perCall.begin()->second) : 0.0;
        std::printf(" %9.2fx\n", growth);
    }
    if (!sizes.empty()) {
        const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
        figures.labelWide = figures.rows[GetLabelWide].perCall[largest];
        figures.labelWideEarlier = figures.rows[GetLabelWideEarlier].perCall[largest];
        figures.lookup = figures.rows[Lookup].perCall[largest];
        figures.lookupEarlier = figures.rows[LookupEarlier].perCall[largest];
        std::printf("get_Label, 1000 properties: %.2fx faster than the earlier collector (%s)\n",
                    ratio(figures.labelWideEarlier, figures.labelWide), sizeLabel(largest).c_str());
        figures.lookupPlain = figures.rows[LookupPlain].perCall[largest];
        std::printf("getMarkupIdFromInstanceId: %.2fx faster than the earlier index (%s), growth %.2fx\n",
                    ratio(figures.lookupEarlier, figures.lookup), sizeLabel(largest).c_str(),
                    ratio(figures.lookup, figures.rows[Lookup].perCall.begin()->second));
        std::printf("getMarkupIdFromInstanceId: %.2fx the time of an unordered_map<wstring, int> with the key built "
                    "(%s)\n",
                    ratio(figures.lookup, figures.lookupPlain), sizeLabel(largest).c_str());
        if (const auto at10k = figures.rows[PutStatus].perCall.find(10000);
            at10k != figures.rows[PutStatus].perCall.end()) {
            figures.putStatusAt10k = at10k->second;
        }
        std::printf(
            "delivery among 100000 other listeners: %.2fx the time of none (%s)\n",
            ratio(figures.rows[DeliveryAmongOthers].perCall[largest], figures.rows[DeliveryAlone].perCall[largest]),
            sizeLabel(largest).c_str());
    }
    std::printf("\nMemory: bytes per markup\n");
    std::printf("%10s %12s %12s %12s %12s %14s\n", "markups", "id map", "index", "index heap", "key texts",
                "index - keys");
    for (const MemoryFigures& row : memory) {
        std::printf("%10zu %12.1f %12.1f %12.1f %12.1f %14.1f\n", row.size, row.idMap, row.index, row.indexOnHeap,
                    row.indexKeys, row.index - row.indexKeys);
    }
    if (!memory.empty()) {
        figures.indexBeyondKeys = memory.back().index - memory.back().indexKeys;
        figures.indexBytes = memory.back().index;
    }
    return figures;
}

struct UnreadableFigures {
    double readable = -1;
    double unreadable = -1;
};

// The report of one map with every stamp readable, then with the creation stamp of one markup in a
// hundred made unreadable, which takes the order off the plain sort.
UnreadableFigures unreadableTable(std::size_t size)
{
    UnreadableFigures figures;
    if (size == 0) {
        return figures;
    }
    std::printf("\nMap report with unreadable creation stamps (order and text)\n");
    std::printf("%10s %14s %14s %10s\n", "markups", "0% ms", "1% ms", "ratio");
    Review review;
    const std::vector<Markup> markups = review.ready() ? review.markups(size) : std::vector<Markup>();
    const ComPtr<IIdMap3> map = markups.empty() ? nullptr : tessel::bench::mapOf(markups, false);
    if (!map) {
        fail("the map could not be built", size);
        return figures;
    }
    const Report readable = reportOf(map.Get());
    for (std::size_t i = 0; i < markups.size(); i += 100) {
        if (FAILED(markups[i].metaData->put_created(ScopedBstr(L"yesterday").get()))) {
            fail("a stamp could not be written", size);
            return figures;
        }
    }
    const Report unreadable = reportOf(map.Get());
    if (readable.milliseconds < 0 || unreadable.milliseconds < 0) {
        fail("a report failed", size);
        return figures;
    }
    if (namesInOrder(unreadable.text).size() != size) {
        fail("the report does not give one line per markup", size);
    }
    figures.readable = readable.milliseconds;
    figures.unreadable = unreadable.milliseconds;
    std::printf("%10zu %14.1f %14.1f %9.2fx\n", size, figures.readable, figures.unreadable,
                ratio(figures.unreadable, figures.readable));
    return figures;
}

// The private memory that the process has committed now, in bytes: every committed private
// region of its address space (the heaps, the module's record pages), found by walking it.
std::size_t privateBytes()
{
    std::size_t committed = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof(region)) == sizeof(region);
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            committed += region.RegionSize;
        }
        if (region.RegionSize == 0) {
            break;
        }
    }
    return committed;
}

struct SpentRecordFigures {
    std::size_t cycles = 0;
    double growthMegabytes = 0;
    // The distance between the first and the last delta's token, per deletion: the address
    // space that the store keeps from ever coming back.
    double addressBytesPerDeletion = 0;
};

// Deletes and restores one markup `cycles` times; the private memory is read after the first
// 1,000 cycles and at the end. After each cycle the delta just spent is presented again.
SpentRecordFigures spentRecordTable(std::size_t cycles)
{
    constexpr std::size_t kFirst = 1000;
    SpentRecordFigures figures;
    figures.cycles = std::max(cycles, kFirst);
    Review review;
    if (!review.ready()) {
        fail("spent records: no factory", 0);
        return figures;
    }
    Markup markup = review.make();
    if (!markup.metaData) {
        fail("spent records: no markup", 0);
        return figures;
    }
    std::size_t afterFirst = 0;
    std::uintptr_t firstToken = 0;
    std::uintptr_t lastToken = 0;
    const double elapsed = milliseconds([&] {
        for (std::size_t cycle = 1; cycle <= figures.cycles; ++cycle) {
            VARIANT spent;
            if (FAILED(review.deleteAndUndo(markup, spent))) {
                fail("spent records: a deletion or its undo failed", cycle);
                return;
            }
            lastToken = reinterpret_cast<std::uintptr_t>(spent.byref);
            if (cycle == 1) {
                firstToken = lastToken;
            }
            if (review.undoAgain(markup, spent) != E_INVALIDARG) {
                fail("spent records: a stale delta was accepted", cycle);
                return;
            }
            if (cycle == kFirst) {
                afterFirst = privateBytes();
            }
        }
    });
    const std::size_t atEnd = privateBytes();
    figures.growthMegabytes = (static_cast<double>(atEnd) - static_cast<double>(afterFirst)) / (1024.0 * 1024.0);
    figures.addressBytesPerDeletion =
        (static_cast<double>(lastToken) - static_cast<double>(firstToken)) / static_cast<double>(figures.cycles - 1);
    std::printf("\nSpent deletion records: private memory after %zu and after %zu delete+undo cycles "
                "(stale delta refused after each)\n",
                kFirst, figures.cycles);
    std::printf("%14s %14s %14s %12s %10s %16s\n", "after 1000 MB", "at end MB", "growth MB", "bytes/cycle", "us/cycle",
                "address B/delete");
    std::printf("%14.2f %14.2f %14.3f %12.2f %10.1f %16.2f\n", afterFirst / (1024.0 * 1024.0),
                atEnd / (1024.0 * 1024.0), figures.growthMegabytes,
                figures.cycles > kFirst ? (static_cast<double>(atEnd) - static_cast<double>(afterFirst)) /
                                              static_cast<double>(figures.cycles - kFirst)
                                        : 0.0,
                1000.0 * elapsed / static_cast<double>(figures.cycles), figures.addressBytesPerDeletion);
    return figures;
}

// Figures against floors: each the median of kFloorRuns runs, with the fastest and the slowest.
constexpr int kFloorRuns = 5;
// The seed of the shuffled visiting orders, printed with the figures.
constexpr unsigned kShuffleSeed = 20270103;

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread spreadOf(std::vector<double> runs)
{
    if (runs.empty()) {
        return {};
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.front(), runs.back()};
}

std::string shown(const Spread& spread, const char* format = "%.2f")
{
    char median[32];
    char low[32];
    char high[32];
    std::snprintf(median, sizeof(median), format, spread.median);
    std::snprintf(low, sizeof(low), format, spread.low);
    std::snprintf(high, sizeof(high), format, spread.high);
    return std::string(median) + " [" + low + "-" + high + "]";
}

enum class Visiting { InOrder, Shuffled };

const char* nameOf(Visiting visiting)
{
    return visiting == Visiting::InOrder ? "in order" : "shuffled";
}

// The positions 0..count-1 in the visiting order.
std::vector<std::size_t> positions(std::size_t count, Visiting visiting)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (visiting == Visiting::Shuffled) {
        std::mt19937 random(kShuffleSeed);
        std::shuffle(order.begin(), order.end(), random);
    }
    return order;
}

struct FloorFigures {
    // report / floor at each size and visiting order.
    std::map<std::pair<std::size_t, Visiting>, Spread> ratios;
    // The report's median against the floor's median with the median of reading the same fields
    // through the toolkit added, which no report can leave out.
    std::map<std::pair<std::size_t, Visiting>, double> withReading;
};

// The report through Tessel.dll beside its floor, the same text made from records prepared
// beforehand, timed in turn; then the report's stages one by one. The markups are mapped under
// ids in creation order, or shuffled, so that the map visits them in that order.
FloorFigures floorTable(const std::vector<std::size_t>& sizes)
{
    FloorFigures figures;
    std::printf("\nMap report against its floor (the same lines from prepared records: order and lines only); "
                "median [fastest-slowest] of %d runs, shuffle seed %u\n",
                kFloorRuns, kShuffleSeed);
    std::printf("%10s %9s %22s %22s %22s\n", "markups", "visiting", "report ms", "floor ms", "report/floor");
    const tessel::bench::ModuleResources resources;
    for (const std::size_t size : sizes) {
        for (const Visiting visiting : {Visiting::InOrder, Visiting::Shuffled}) {
            Review review;
            const std::vector<Markup> markups = review.ready() ? review.markups(size) : std::vector<Markup>();
            const ComPtr<IIdMap3> map = tessel::test::TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
            if (markups.empty() || !map) {
                fail("the markups or the map could not be made", size);
                continue;
            }
            // The markup at position i of the visiting order gets id i + 1.
            const std::vector<std::size_t> order = positions(size, visiting);
            std::vector<IMetaData2*> visits;
            bool mapped = true;
            for (std::size_t i = 0; i < size && mapped; ++i) {
                const Markup& markup = markups[order[i]];
                const auto id = static_cast<MarkupId>(i + 1);
                mapped = SUCCEEDED(map->addDrawObjectMapping(id, markup.drawObject.Get())) &&
                         SUCCEEDED(map->addMetaDataMapping(id, markup.metaData.Get()));
                visits.push_back(markup.metaData.Get());
            }
            if (!mapped) {
                fail("the map could not be built", size);
                continue;
            }
            const tessel::bench::ReportFloor floor(visits);
            std::vector<double> reportTimes;
            std::vector<double> floorTimes;
            std::vector<double> ratios;
            std::wstring reportText;
            std::wstring floorText;
            HRESULT hr = S_OK;
            for (int run = 0; run < kFloorRuns; ++run) {
                reportTimes.push_back(milliseconds([&] {
                    ScopedBstr text;
                    hr = map->getMetaDataMapText(text.receive());
                    reportText.assign(text.c_str(), text.length());
                }));
                floorTimes.push_back(milliseconds([&] { floorText = floor.text(); }));
                ratios.push_back(ratio(reportTimes.back(), floorTimes.back()));
            }
            if (FAILED(hr) || reportText != floorText) {
                fail("the floor's text differs from the report's", size);
                printFirstDifference(floorText, reportText);
                continue;
            }
            const Spread byRatio = spreadOf(ratios);
            figures.ratios[{size, visiting}] = byRatio;
            std::printf("%10zu %9s %22s %22s %22s\n", size, nameOf(visiting),
                        shown(spreadOf(reportTimes), "%.1f").c_str(), shown(spreadOf(floorTimes), "%.1f").c_str(),
                        shown(byRatio).c_str());

            std::vector<double> read, stamps, ordering, display, lines;
            for (int run = 0; run < kFloorRuns; ++run) {
                const tessel::bench::ReportStages stages = tessel::bench::reportStages(visits);
                read.push_back(stages.read);
                stamps.push_back(stages.stamps);
                ordering.push_back(stages.order);
                display.push_back(stages.display);
                lines.push_back(stages.lines);
            }
            figures.withReading[{size, visiting}] =
                ratio(spreadOf(reportTimes).median, spreadOf(floorTimes).median + spreadOf(read).median);
            std::printf("%10s %9s stages ms: read %s, stamps %s, order %s, display %s, lines %s; "
                        "report/(floor + read) %.2fx\n",
                        "", "", shown(spreadOf(read), "%.1f").c_str(), shown(spreadOf(stamps), "%.1f").c_str(),
                        shown(spreadOf(ordering), "%.1f").c_str(), shown(spreadOf(display), "%.1f").c_str(),
                        shown(spreadOf(lines), "%.1f").c_str(), figures.withReading[{size, visiting}]);
        }
    }
    return figures;
}

struct WriteFigures {
    std::map<Visiting, Spread> create;
    std::map<Visiting, Spread> firstStatus;
    std::map<Visiting, Spread> repeatedStatus;
    std::map<Visiting, Spread> lookup;
    std::map<Visiting, Spread> plainLookup;
};

// Microseconds per call of call(i) for each i of items.
template <class Call>
double microsecondsOver(const std::vector<std::size_t>& items, Call&& call)
{
    if (items.empty()) {
        return 0;
    }
    return milliseconds([&] {
               for (const std::size_t i : items) {
                   call(i);
               }
           }) *
           1000.0 / static_cast<double>(items.size());
}

// The host's writes and lookups at `size` markups, each figure the median of kFloorRuns runs:
// creation as the review makes a markup (CreateMetaData and its two stamps) with both mappings,
// runs of a fifth of the size each into one map; put_Status as the first write of a markup
// (each run over markups not written before) and repeated; the instance id lookup with the key
// given, beside an unordered_map<wstring, int> with the key given. The markups are visited in
// creation order and shuffled.
WriteFigures writeTable(std::size_t size)
{
    WriteFigures figures;
    std::printf("\nWrites and lookups at %zu markups: microseconds per call, median [fastest-slowest] of %d runs\n",
                size, kFloorRuns);
    std::printf("%9s %24s %24s %24s %24s %24s\n", "visiting", "create + both mappings", "put_Status first",
                "put_Status repeated", "instance id lookup", "unordered_map, key given");
    const std::size_t perRun = std::max<std::size_t>(size / kFloorRuns, 1);
    for (const Visiting visiting : {Visiting::InOrder, Visiting::Shuffled}) {
        Review review;
        const ComPtr<IIdMap3> map = tessel::test::TesselLibrary::instance().create<IIdMap3>(CLSID_CIdMap);
        if (!review.ready() || !map) {
            fail("no factory or map", size);
            continue;
        }
        std::vector<Markup> markups;
        markups.reserve(perRun * kFloorRuns);
        std::vector<double> create;
        bool built = true;
        for (int run = 0; run < kFloorRuns && built; ++run) {
            create.push_back(milliseconds([&] {
                                 for (std::size_t i = 0; i < perRun && built; ++i) {
                                     Markup markup = review.make();
                                     const auto id = static_cast<MarkupId>(markups.size() + 1);
                                     built = markup.metaData &&
                                             SUCCEEDED(map->addDrawObjectMapping(id, markup.drawObject.Get())) &&
                                             SUCCEEDED(map->addMetaDataMapping(id, markup.metaData.Get()));
                                     markups.push_back(std::move(markup));
                                 }
                             }) *
                             1000.0 / static_cast<double>(perRun));
        }
        if (!built) {
            fail("the map could not be built", size);
            continue;
        }
        const std::vector<std::size_t> order = positions(markups.size(), visiting);
        std::vector<double> first;
        for (int run = 0; run < kFloorRuns; ++run) {
            const std::vector<std::size_t> slice(order.begin() + static_cast<std::ptrdiff_t>(run * perRun),
                                                 order.begin() + static_cast<std::ptrdiff_t>((run + 1) * perRun));
            first.push_back(microsecondsOver(
                slice, [&](std::size_t i) { markups[i].metaData->put_Status(ScopedBstr(L"For Review").get()); }));
        }
        std::vector<double> repeated;
        for (int run = 0; run < kFloorRuns; ++run) {
            repeated.push_back(microsecondsOver(order, [&](std::size_t i) {
                markups[i].metaData->put_Status(ScopedBstr(run % 2 ? L"For Review" : L"Done").get());
            }));
        }
        std::vector<ScopedBstr> keys;
        std::vector<std::wstring> plainKeys;
        std::unordered_map<std::wstring, int> plain;
        for (std::size_t i = 0; i < markups.size(); ++i) {
            keys.emplace_back(markups[i].instanceId.c_str());
            plainKeys.push_back(markups[i].instanceId);
            plain.emplace(markups[i].instanceId, static_cast<int>(i + 1));
        }
        std::size_t wrong = 0;
        std::vector<double> lookup;
        std::vector<double> plainLookup;
        for (int run = 0; run < kFloorRuns; ++run) {
            lookup.push_back(microsecondsOver(order, [&](std::size_t i) {
                MarkupId id = 0;
                if (FAILED(map->getMarkupIdFromInstanceId(keys[i].get(), &id)) || id != static_cast<MarkupId>(i + 1)) {
                    ++wrong;
                }
            }));
            plainLookup.push_back(microsecondsOver(order, [&](std::size_t i) {
                const auto found = plain.find(plainKeys[i]);
                if (found == plain.end() || found->second != static_cast<int>(i + 1)) {
                    ++wrong;
                }
            }));
        }
        if (wrong != 0) {
            fail("an instance id lookup gave the wrong markup", size);
        }
        // A first write of the status leaves one pending entry; a repeat replaces it.
        ScopedBstr history;
        if (FAILED(markups[order.front()].metaData->get_history(history.receive())) ||
            std::wstring(history.c_str()).find(L"----") == std::wstring::npos) {
            fail("a status write left no history entry", size);
        }
        figures.create[visiting] = spreadOf(create);
        figures.firstStatus[visiting] = spreadOf(first);
        figures.repeatedStatus[visiting] = spreadOf(repeated);
        figures.lookup[visiting] = spreadOf(lookup);
        figures.plainLookup[visiting] = spreadOf(plainLookup);
        std::printf("%9s %24s %24s %24s %24s %24s\n", nameOf(visiting), shown(figures.create[visiting]).c_str(),
                    shown(figures.firstStatus[visiting]).c_str(), shown(figures.repeatedStatus[visiting]).c_str(),
                    shown(figures.lookup[visiting], "%.3f").c_str(),
                    shown(figures.plainLookup[visiting], "%.3f").c_str());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {1000, 10000, 20000, 50000};
    std::vector<std::size_t> todaySizes = {20000, 50000};
    std::vector<std::size_t> literalSizes = {1000, 2000};
    std::vector<std::size_t> hotSizes = {1000, 10000, 100000};
    std::size_t unreadableSize = 100000;
    std::size_t cycles = 1000000;
    std::vector<std::size_t> floorSizes = {20000, 100000, 200000};
    std::size_t writeSize = 10000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) {
            sizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--today-sizes") == 0) {
            todaySizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--literal-sizes") == 0) {
            literalSizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--hot-sizes") == 0) {
            hotSizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--unreadable-size") == 0) {
            unreadableSize = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--cycles") == 0) {
            cycles = std::strtoul(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--floor-sizes") == 0) {
            floorSizes = sizesFrom(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--write-size") == 0) {
            writeSize = std::strtoul(argv[i + 1], nullptr, 10);
        }
    }
    std::sort(sizes.begin(), sizes.end());
    std::sort(hotSizes.begin(), hotSizes.end());
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return 2;
    }
    const ReportFigures report = reportTable(sizes);
    const std::map<std::size_t, double> today = todayTable(todaySizes);
    literalTable(literalSizes);
    const HotFigures hot = hotTable(hotSizes);
    const UnreadableFigures unreadable = unreadableTable(unreadableSize);
    const SpentRecordFigures spent = spentRecordTable(cycles);
    std::sort(floorSizes.begin(), floorSizes.end());
    const FloorFigures floor = floorTable(floorSizes);
    const WriteFigures writes = writeTable(writeSize);

    // The speed-up at 20k when the run has it, else at its largest map; the growth between the
    // two largest maps.
    if (!report.own.empty()) {
        const std::size_t at = report.own.count(20000) ? 20000 : std::prev(report.own.end())->first;
        const auto last = std::prev(report.own.end());
        const auto before = report.own.size() >= 2 ? std::prev(last) : last;
        std::printf("\nsummary: report speed-up %s %.1fx, report growth %s/%s %.2f, get_Label 1000 properties %.1fx, "
                    "instance-id lookup %.1fx, spent records %zu cycles %+.3f MB\n",
                    sizeLabel(at).c_str(), ratio(report.getters.at(at), report.own.at(at)),
                    sizeLabel(last->first).c_str(), sizeLabel(before->first).c_str(),
                    ratio(last->second, before->second), ratio(hot.labelWideEarlier, hot.labelWide),
                    ratio(hot.lookupEarlier, hot.lookup), spent.cycles, spent.growthMegabytes);
    }
    // The report's speed-up over its earlier stages at 20k when the run has it, else at its
    // largest map.
    const std::size_t stagesAt = today.count(20000) || today.empty() ? 20000 : std::prev(today.end())->first;
    char stagesText[32];
    std::snprintf(stagesText, sizeof(stagesText), "%.1fx", today.count(stagesAt) ? today.at(stagesAt) : 0.0);
    std::printf("summary2: report stages %s %s, unreadable 1%% %s %.1fx, put_Status %.0f us, lookup vs map %.2fx, "
                "index %.0f bytes\n",
                sizeLabel(stagesAt).c_str(), today.count(stagesAt) ? stagesText : "n/a",
                sizeLabel(unreadableSize).c_str(), ratio(unreadable.unreadable, unreadable.readable),
                hot.putStatusAt10k, ratio(hot.lookup, hot.lookupPlain), hot.indexBeyondKeys);
    // The report against its floor at 100k when the run has it, else at its largest size.
    const std::size_t floorAt =
        std::count(floorSizes.begin(), floorSizes.end(), 100000) || floorSizes.empty() ? 100000 : floorSizes.back();
    const auto floorRatio = [&](Visiting visiting) {
        const auto found = floor.ratios.find({floorAt, visiting});
        const auto withReading = floor.withReading.find({floorAt, visiting});
        if (found == floor.ratios.end() || withReading == floor.withReading.end()) {
            return std::string("n/a");
        }
        char reading[48];
        std::snprintf(reading, sizeof(reading), "x, with the read %.2fx", withReading->second);
        return shown(found->second) + reading;
    };
    const auto writeFigure = [](const std::map<Visiting, Spread>& figures, Visiting visiting) {
        const auto found = figures.find(visiting);
        return found == figures.end() ? std::string("n/a") : shown(found->second) + " us";
    };
    const auto lookupRatio = [&](Visiting visiting) {
        const auto module = writes.lookup.find(visiting);
        const auto plain = writes.plainLookup.find(visiting);
        char text[32] = "n/a";
        if (module != writes.lookup.end() && plain != writes.plainLookup.end()) {
            std::snprintf(text, sizeof(text), "%.2fx", ratio(module->second.median, plain->second.median));
        }
        return std::string(text);
    };
    std::printf("summary3: report/floor %s %s (shuffled %s), put_Status %s first %s (shuffled %s) repeated %s "
                "(shuffled %s), create+mapping %s, lookup vs map with key given %s (shuffled %s), index %.0f bytes "
                "with keys\n",
                sizeLabel(floorAt).c_str(), floorRatio(Visiting::InOrder).c_str(),
                floorRatio(Visiting::Shuffled).c_str(), sizeLabel(writeSize).c_str(),
                writeFigure(writes.firstStatus, Visiting::InOrder).c_str(),
                writeFigure(writes.firstStatus, Visiting::Shuffled).c_str(),
                writeFigure(writes.repeatedStatus, Visiting::InOrder).c_str(),
                writeFigure(writes.repeatedStatus, Visiting::Shuffled).c_str(),
                writeFigure(writes.create, Visiting::InOrder).c_str(), lookupRatio(Visiting::InOrder).c_str(),
                lookupRatio(Visiting::Shuffled).c_str(), hot.indexBytes);
    CoUninitialize();
    if (failed || Review::leftBehind() > 0) {
        std::printf("FAILED: see above\n");
        return 1;
    }
    return 0;
}
