// The map report as the host sees it: its answers, and the reading of every markup's properties
// once per report.
#include "IdMapTesting.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::FakeDrawObject;
using tessel::test::FakeMetaData;
using tessel::test::mapMarkup;
using tessel::test::MarkupProperty;
using tessel::test::metaDataWithInstanceId;
using tessel::test::newIdMap;

namespace {

// These are read for every mapped markup, even one that ends up without a line in the report. The
// properties in the second list are read only for markups that do get a line.
const MarkupProperty kOrderProperties[] = {MarkupProperty::Label, MarkupProperty::Created, MarkupProperty::Modified};
const MarkupProperty kLineOnlyProperties[] = {MarkupProperty::Author,  MarkupProperty::History,
                                              MarkupProperty::Status,  MarkupProperty::Name,
                                              MarkupProperty::Version, MarkupProperty::DisplayType};

TEST(MapReportAnswers, NullResult)
{
    EXPECT_EQ(E_POINTER, newIdMap()->getMetaDataMapText(nullptr));
}

TEST(MapReportAnswers, NoLineGivesANullTextAndEFail)
{
    const ComPtr<IIdMap3> map = newIdMap();
    const ScopedBstr held(L"held by the caller");
    // The variable is a second pointer to the string that held owns. The method has to overwrite
    // it with null without freeing it; a free would leave held with a dangling string, which the
    // last check of this test reads and the destructor frees again.
    BSTR text = held.get();
    EXPECT_EQ(E_FAIL, map->getMetaDataMapText(&text));
    EXPECT_EQ(nullptr, text);

    // Drawing objects alone, and metadata without IMetaData3, give no line either.
    ASSERT_EQ(S_OK, map->addDrawObjectMapping(1, FakeDrawObject::make().Get()));
    auto plain = metaDataWithInstanceId(L"plain");
    plain->refuseMetaData3 = true;
    // The label is set so that the absent line can be put down to the refused interface and not to
    // a markup with nothing to show.
    plain->set(MarkupProperty::Label, L"plain");
    ASSERT_TRUE(mapMarkup(map.Get(), 2, plain.Get()));
    // The first call set the variable to null, so it is pointed at the held string again to make
    // the second null check mean something.
    text = held.get();
    EXPECT_EQ(E_FAIL, map->getMetaDataMapText(&text));
    EXPECT_EQ(nullptr, text);
    EXPECT_STREQ(L"held by the caller", held.c_str());
}

// The fakes count their reads. Putting six markups in order takes at least five comparisons, which
// is ten operands, so a report that read properties inside its comparison would push some count
// above one.
TEST(MapReportAnswers, EveryPropertyIsReadOncePerReport)
{
    const ComPtr<IIdMap3> map = newIdMap();
    std::vector<ComPtr<FakeMetaData>> markups;
    // One creation time and one label for all, so that every comparison goes down to the
    // modification times.
    for (MarkupId id = 1; id <= 6; ++id) {
        auto markup = metaDataWithInstanceId(L"markup " + std::to_wstring(id));
        markup->set(MarkupProperty::Created, L"2010-01-11T08:46:12.000");
        // The id becomes the last digit of the day, so markup 3 is modified on 2010-01-13. This
        // gives valid, distinct dates only while the ids stay within one digit.
        markup->set(MarkupProperty::Modified, L"2010-01-1" + std::to_wstring(id) + L"T08:46:12.000");
        markup->set(MarkupProperty::Label, L"same");
        // Only the sixth markup refuses IMetaData3. It still takes part in the ordering reads but
        // gets no line, which is why five lines are expected from six markups.
        markup->refuseMetaData3 = id == 6;
        ASSERT_TRUE(mapMarkup(map.Get(), id, markup.Get()));
        markups.push_back(markup);
    }
    for (int report = 1; report <= 2; ++report) {
        ScopedBstr text;
        ASSERT_EQ(S_OK, map->getMetaDataMapText(text.receive()));
        const std::wstring lines(text.c_str(), text.length());
        std::size_t lineCount = 0;
        // Each line ends in a quote and a newline, so that pair is what is counted. Moving on by 2
        // steps over the match just found; without it the search would find the same place for
        // ever.
        for (std::size_t at = 0; (at = lines.find(L"\"\n", at)) != std::wstring::npos; at += 2) {
            ++lineCount;
        }
        EXPECT_EQ(5u, lineCount) << lines;
        for (std::size_t index = 0; index < markups.size(); ++index) {
            const FakeMetaData& markup = *markups[index].Get();
            for (const MarkupProperty property : kOrderProperties) {
                // The counters run on across reports, so 1 is expected after the first and 2 after
                // the second. A report that kept values from an earlier one would stay at 1.
                EXPECT_EQ(report, markup.reads(property))
                    << "markup " << index + 1 << ", property " << static_cast<int>(property);
            }
            for (const MarkupProperty property : kLineOnlyProperties) {
                EXPECT_EQ(markup.refuseMetaData3 ? 0 : report, markup.reads(property))
                    << "markup " << index + 1 << ", property " << static_cast<int>(property);
            }
        }
    }
}

// The expected order is Alpha, Beta, alpha, beta, which is the order of the character codes: A is
// 65, B is 66, a is 97 and b is 98. The markups are mapped in another order, and a comparison that
// ignored case would put the two alphas side by side, so neither can pass by accident.
TEST(MapReportAnswers, MarkupsCreatedInOneSecondFollowTheirLabels)
{
    const ComPtr<IIdMap3> map = newIdMap();
    const wchar_t* const labels[] = {L"beta", L"Beta", L"alpha", L"Alpha"};
    std::vector<ComPtr<FakeMetaData>> markups;
    MarkupId id = 0;
    for (const wchar_t* label : labels) {
        auto markup = metaDataWithInstanceId(label);
        markup->set(MarkupProperty::Label, label);
        // With the same creation time on all four, the creation time cannot decide and the order
        // falls to the labels.
        markup->set(MarkupProperty::Created, L"2010-01-11T08:46:12.000");
        ASSERT_TRUE(mapMarkup(map.Get(), ++id, markup.Get()));
        markups.push_back(markup);
    }
    ScopedBstr text;
    ASSERT_EQ(S_OK, map->getMetaDataMapText(text.receive()));
    const std::wstring report = text.c_str();
    // The quotes and commas make the search match a whole field, and the search respects letter
    // case, so each label finds its own line.
    const std::size_t alphaUpper = report.find(L",\"Alpha\",");
    const std::size_t betaUpper = report.find(L",\"Beta\",");
    const std::size_t alphaLower = report.find(L",\"alpha\",");
    const std::size_t betaLower = report.find(L",\"beta\",");
    ASSERT_NE(std::wstring::npos, alphaUpper) << report;
    // npos is the largest value of its type, so an absent last label would satisfy the final
    // comparison and has to be ruled out here. An absent middle label needs no such check, as it
    // fails one of the comparisons by itself.
    ASSERT_NE(std::wstring::npos, betaLower) << report;
    EXPECT_LT(alphaUpper, betaUpper) << report;
    EXPECT_LT(betaUpper, alphaLower) << report;
    EXPECT_LT(alphaLower, betaLower) << report;
}

} // namespace
