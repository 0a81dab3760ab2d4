// The order of the map report against the insertion exactly as it reads, getter calls and all,
// on random markups with equal, unreadable and offset time stamps and equal labels.
#include "FakeMarkups.h"
#include "LiteralReportOrder.h"

#include "idmap/MapReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::MarkupVisit;
using tessel::test::FakeMetaData;
using tessel::test::MarkupProperty;

namespace {

// Stamps close together, so that many are equal, in all three forms; and stamps that cannot be read.
const wchar_t* const kReadableStamps[] = {
    L"2010-01-11T08:46:12.000",       L"2010-01-11T08:46:12.500",       L"2010-01-11T08:46:13.000",
    L"2010-01-11T09:46:12.000",       L"2010-01-11T08:46:12.000Z",      L"2010-01-11T07:46:12.000Z",
    L"2010-01-11T06:46:12.000+01:00", L"2010-01-11T08:46:12.000-00:00", L"2009-12-31T23:59:59.000",
};
const wchar_t* const kUnreadableStamps[] = {L"", L"yesterday", L"1969-07-20T20:17:40.000", L"2010-01-11T08:46:12"};
const wchar_t* const kLabels[] = {L"A", L"a", L"B", L"Ab", L"", L"b"};

struct Markups {
    std::vector<ComPtr<FakeMetaData>> objects;
    std::vector<MarkupVisit> visits;
    std::vector<std::pair<MarkupId, IMetaData2*>> literalVisits;
};

Markups randomMarkups(unsigned seed, std::size_t count, int unreadablePercent)
{
    std::mt19937 random(seed);
    const auto pick = [&](const auto& choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0, std::size(choices) - 1)(random)];
    };
    const auto stamp = [&] {
        return std::uniform_int_distribution<int>(0, 99)(random) < unreadablePercent ? pick(kUnreadableStamps)
                                                                                     : pick(kReadableStamps);
    };
    Markups markups;
    std::vector<MarkupId> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = static_cast<MarkupId>(i + 1);
    }
    std::shuffle(ids.begin(), ids.end(), random);
    for (const MarkupId id : ids) {
        auto markup = FakeMetaData::make();
        markup->set(MarkupProperty::Label, pick(kLabels));
        markup->set(MarkupProperty::Created, stamp());
        markup->set(MarkupProperty::Modified, stamp());
        markups.visits.push_back({id, markup});
        markups.literalVisits.emplace_back(id, markup.Get());
        markups.objects.push_back(std::move(markup));
    }
    return markups;
}

void expectLiteralOrder(unsigned seed, std::size_t count, int unreadablePercent)
{
    const Markups markups = randomMarkups(seed, count, unreadablePercent);
    const std::vector<MarkupId> expected = tessel::test::literalReportOrder(markups.literalVisits);
    const tessel::MapReport report = tessel::buildMapReport(markups.visits);
    EXPECT_EQ(expected, report.order) << "seed " << seed << ", " << unreadablePercent << "% unreadable";
    // Every markup gives a line: the fakes answer IMetaData3.
    EXPECT_EQ(count, static_cast<std::size_t>(std::count(report.text.begin(), report.text.end(), L'\n')));
}

TEST(ReportOrderLocalized, AsTheInsertionReadsWithUnreadableStamps)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        expectLiteralOrder(seed, 300, 15);
    }
    expectLiteralOrder(5, 300, 60);
}

TEST(ReportOrderLocalized, AsTheInsertionReadsWithEveryStampReadable)
{
    for (const unsigned seed : {11u, 12u, 13u}) {
        expectLiteralOrder(seed, 300, 0);
    }
}

// The order over keys already read against the insertion, on many small maps, whose orders
// differ most, and some large ones, with up to half the points missing: labels and points are
// drawn from few values, so that ties of every kind are common.
TEST(ReportOrder, AsTheInsertionOnManyRandomMaps)
{
    const std::wstring labels[] = {L"A", L"a", L"B", L"Ab", L"", L"b", std::wstring(L"A\0b", 3)};
    std::mt19937 random(28);
    const auto draw = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    const auto randomMap = [&](std::size_t size, int missingPercent, int points) {
        const auto point = [&]() -> std::optional<__time64_t> {
            if (draw(100) < missingPercent) {
                return std::nullopt;
            }
            return static_cast<__time64_t>(1263199572 + draw(points));
        };
        std::vector<tessel::ReportOrderKey> keys(size);
        for (tessel::ReportOrderKey& key : keys) {
            key.label = labels[draw(static_cast<int>(std::size(labels)))];
            key.created = point();
            key.modified = point();
        }
        return keys;
    };
    const auto expectSame = [&](const std::vector<tessel::ReportOrderKey>& keys, std::size_t map, int missing) {
        const std::vector<std::size_t> order = tessel::reportOrder(keys);
        const std::vector<std::size_t> expected = tessel::test::literalReportOrder(keys);
        if (order != expected) {
            ADD_FAILURE() << "map " << map << " of " << keys.size() << " markups, " << missing << "% missing";
            return false;
        }
        return true;
    };
    constexpr std::size_t kSmallMaps = 100000;
    for (std::size_t map = 0; map < kSmallMaps; ++map) {
        const int missing = draw(51);
        if (!expectSame(randomMap(1 + static_cast<std::size_t>(draw(40)), missing, 1 + draw(6)), map, missing)) {
            return;
        }
    }
    for (const int missing : {0, 1, 5, 20, 50}) {
        for (int map = 0; map < 3; ++map) {
            if (!expectSame(randomMap(3000, missing, 1 + draw(500)), kSmallMaps + map, missing)) {
                return;
            }
        }
    }
}

// A stamp that cannot be read ties with everything, so where a markup lands depends on those
// met before it: here the same three markups give different orders when visited differently.
TEST(ReportOrder, UnreadableStampsMakeTheVisitingOrderMatter)
{
    const auto markup = [](const wchar_t* label, const wchar_t* created) {
        auto object = FakeMetaData::make();
        object->set(MarkupProperty::Label, label);
        object->set(MarkupProperty::Created, created);
        object->set(MarkupProperty::Modified, L"2010-01-11T08:46:12.000");
        return object;
    };
    const auto late = markup(L"A", L"2010-01-12T00:00:00.000");
    const auto early = markup(L"C", L"2010-01-11T00:00:00.000");
    const auto unknown = markup(L"B", L"");
    const auto order = [](std::vector<MarkupVisit> visits) { return tessel::buildMapReport(visits).order; };
    // Visited late, early, unknown: early goes before late, and unknown, tied with early in
    // time, before it by label. Visited unknown, late, early: late goes before unknown by label,
    // and early before late.
    EXPECT_EQ((std::vector<MarkupId>{3, 2, 1}), order({{1, late}, {2, early}, {3, unknown}}));
    EXPECT_EQ((std::vector<MarkupId>{2, 1, 3}), order({{3, unknown}, {1, late}, {2, early}}));
}

} // namespace
