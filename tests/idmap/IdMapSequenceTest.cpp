// Fresh markup ids and instance ids, markup ids in VARIANTs, and markup ids by instance id.
#include "IdMapTesting.h"

#include "com/Scoped.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using tessel::ScopedBstr;
using tessel::test::FakeMetaData;
using tessel::test::mapMarkup;
using tessel::test::metaDataWithInstanceId;
using tessel::test::newIdMap;

namespace {

// Exercises the numbers an identity map hands out and the ways back to a markup id. Markup ids
// count up from 1, while instance ids count down from just below the lowest number found in the
// indexed instance ids. Each test makes its own map with newIdMap, because a successful call moves
// a sequence and later expectations rest on the calls before them. mapMarkup puts instance ids
// into the index, and generatedAfter joins mapping and generation for the table of instance id
// cases.
const std::wstring kPrefix = TESSEL_INSTANCE_ID_PREFIX L"";

TEST(MarkupIdSequence, CountsUpAndSurvivesClearAllMaps)
{
    const ComPtr<IIdMap3> map = newIdMap();
    MarkupId id = 0;
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(1, id);
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(2, id);
    // Ids the host maps itself do not move the counter.
    auto metaData = metaDataWithInstanceId(L"seven");
    ASSERT_TRUE(mapMarkup(map.Get(), 7, metaData.Get()));
    ASSERT_EQ(S_OK, map->clearAllMaps());
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(3, id);

    VARIANT next;
    VariantInit(&next);
    // Both forms draw on one counter: the VARIANT gets 4 and the plain call after it gets 5.
    ASSERT_EQ(S_OK, map->getNextMarkupIdAsVariant(&next));
    EXPECT_EQ(VT_I4, next.vt);
    EXPECT_EQ(4, next.lVal);
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(5, id);

    // A null out pointer uses up no id, so the next successful call gives 6 and not 8.
    EXPECT_EQ(E_INVALIDARG, map->getNextMarkupId(nullptr));
    EXPECT_EQ(E_INVALIDARG, map->getNextMarkupIdAsVariant(nullptr));
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    EXPECT_EQ(6, id);
}

TEST(MarkupIdSequence, StopsAtTheTopOfTheRange)
{
    const ComPtr<IIdMap3> map = newIdMap();
    MarkupId id = 0;
    // Takes the ids 1 to LONG_MAX - 1 one by one; the call after the loop takes LONG_MAX itself,
    // so expected is never incremented past the top of its range. FAIL leaves the test at the
    // first wrong id, which keeps a broken counter from reporting every later round.
    for (MarkupId expected = 1; expected > 0 && expected < LONG_MAX; ++expected) {
        if (map->getNextMarkupId(&id) != S_OK || id != expected) {
            FAIL() << "id " << id << " where " << expected << " was due";
        }
    }
    ASSERT_EQ(S_OK, map->getNextMarkupId(&id));
    ASSERT_EQ(LONG_MAX, id);

    // The counter does not wrap once LONG_MAX is handed out. 17 is a marker: it must survive the
    // failing call, unlike the VARIANT below, which is emptied.
    id = 17;
    EXPECT_EQ(E_FAIL, map->getNextMarkupId(&id));
    EXPECT_EQ(17, id);
    // An out VARIANT comes back empty from a failure, whatever it held.
    VARIANT cleared;
    cleared.vt = VT_BOOL;
    cleared.boolVal = VARIANT_TRUE;
    EXPECT_EQ(E_FAIL, map->getNextMarkupIdAsVariant(&cleared));
    EXPECT_EQ(VT_EMPTY, cleared.vt);
    EXPECT_EQ(E_FAIL, map->getNextMarkupId(&id));
}

TEST(MarkupIdSequence, FromVariantTakesExactlyVtI4)
{
    const ComPtr<IIdMap3> map = newIdMap();
    struct Row {
        const char* kind;
        VARTYPE type;
        LONG value;
        HRESULT expected;
    };
    // Only the type decides: 0 and -7 pass as VT_I4, while a 5 that would convert without loss is
    // refused as VT_I2 or VT_UI4.
    const Row rows[] = {
        {"VT_I4 0", VT_I4, 0, S_OK},
        {"VT_I4 -7", VT_I4, -7, S_OK},
        {"VT_I4 largest", VT_I4, LONG_MAX, S_OK},
        {"VT_I2 5", VT_I2, 5, E_INVALIDARG},
        {"VT_UI4 5", VT_UI4, 5, E_INVALIDARG},
        {"VT_I4 by reference", VT_I4 | VT_BYREF, 5, E_INVALIDARG},
        {"VT_EMPTY", VT_EMPTY, 0, E_INVALIDARG},
    };
    LONG referenced = 5;
    for (const Row& row : rows) {
        VARIANT value;
        VariantInit(&value);
        value.vt = row.type;
        // The value goes into the union member that fits the type. VT_UI4 can go through lVal,
        // which shares its 32 bits with ulVal, and VT_EMPTY has no value to read.
        if (row.type == VT_I2) {
            value.iVal = static_cast<SHORT>(row.value);
        } else if (row.type & VT_BYREF) {
            value.plVal = &referenced;
        } else {
            value.lVal = row.value;
        }
        // No row holds 99, so finding it afterwards shows that a refused VARIANT left the out
        // parameter alone.
        MarkupId id = 99;
        EXPECT_EQ(row.expected, map->getMarkupIdFromVariant(value, &id)) << row.kind;
        EXPECT_EQ(row.expected == S_OK ? row.value : 99, id) << row.kind;
    }
    tessel::ScopedVariant text;
    // The text is a BSTR that needs freeing, so it is written into a ScopedVariant; the plain
    // VARIANTs in this test own nothing.
    VARIANT* textValue = text.receive();
    textValue->vt = VT_BSTR;
    textValue->bstrVal = SysAllocString(L"5");
    MarkupId id = 99;
    EXPECT_EQ(E_INVALIDARG, map->getMarkupIdFromVariant(text.get(), &id));
    VARIANT four;
    four.vt = VT_I4;
    four.lVal = 4;
    EXPECT_EQ(E_INVALIDARG, map->getMarkupIdFromVariant(four, nullptr));
    EXPECT_EQ(99, id);
}

// The instance ids that a map with these indexed instance ids hands out, in order.
std::vector<std::wstring> generatedAfter(const std::vector<std::wstring>& indexed, int count)
{
    const ComPtr<IIdMap3> map = newIdMap();
    std::vector<ComPtr<FakeMetaData>> markups;
    MarkupId id = 0;
    for (const std::wstring& instanceId : indexed) {
        markups.push_back(metaDataWithInstanceId(instanceId));
        // mapMarkup gives a null pointer when either of its two mappings fails. The ids run from 1
        // in the order of the indexed texts.
        if (!mapMarkup(map.Get(), ++id, markups.back().Get())) {
            // No row expects this text, so a failed set-up shows as a mismatch in the caller's
            // comparison.
            return {L"mapping failed"};
        }
    }
    std::vector<std::wstring> generated;
    for (int i = 0; i < count; ++i) {
        // An out BSTR comes back null from a failure, whatever it held.
        ScopedBstr held(L"held before");
        // out is a second pointer to the text that held owns and frees. The call must therefore
        // overwrite it without freeing it, or the text would be freed twice.
        BSTR out = held.get();
        const HRESULT hr = map->getNextInstanceId(&out);
        if (hr != S_OK) {
            // Failures are recorded as texts so that a row can list them among its ids. E_FAIL
            // with a pointer that was not nulled counts as an unexpected answer.
            generated.push_back(hr == E_FAIL && out == nullptr ? L"E_FAIL" : L"unexpected answer");
            continue;
        }
        generated.emplace_back(out, SysStringLen(out));
        SysFreeString(out);
    }
    return generated;
}

TEST(InstanceIdSequence, CountsDownBelowEveryIndexedNumber)
{
    struct Row {
        const char* kind;
        std::vector<std::wstring> indexed;
        std::vector<std::wstring> expected;
    };
    // The first id is one below the smallest of 2147483647 and the indexed numbers: 100 and 57
    // give 56, and an empty index gives 2147483646. Texts without a number, and the number 0, do
    // not count. Numbers out of range are clamped, so 99999999999 acts as 2147483647 and changes
    // nothing, while -99999999999 acts as -2147483648 and leaves no number below it.
    const Row rows[] = {
        {"empty index", {}, {kPrefix + L"2147483646", kPrefix + L"2147483645"}},
        {"prefixed and plain numbers", {kPrefix + L"100", L"57"}, {kPrefix + L"56", kPrefix + L"55"}},
        {"no number", {L"word", kPrefix, kPrefix + L"0", L""}, {kPrefix + L"2147483646"}},
        {"leading white space and digits before letters", {L"  42abc"}, {kPrefix + L"41"}},
        {"the first 22 characters are not compared", {L"xx_Markup_Instance_Id_77"}, {kPrefix + L"76"}},
        {"negative number", {kPrefix + L"-5"}, {kPrefix + L"-6", kPrefix + L"-7"}},
        {"a number above the start", {kPrefix + L"2147483647"}, {kPrefix + L"2147483646"}},
        {"the start itself", {kPrefix + L"2147483646"}, {kPrefix + L"2147483645"}},
        {"saturated high", {L"99999999999"}, {kPrefix + L"2147483646"}},
        {"counted down to the bottom",
         {kPrefix + L"-2147483646"},
         {kPrefix + L"-2147483647", kPrefix + L"-2147483648", L"E_FAIL", L"E_FAIL"}},
        {"the bottom indexed", {kPrefix + L"-2147483648", kPrefix + L"12"}, {L"E_FAIL"}},
        {"saturated low", {L"-99999999999"}, {L"E_FAIL"}},
    };
    for (const Row& row : rows) {
        // As many ids are asked for as the row lists, so the two E_FAIL entries of one row also
        // show that a failure repeats.
        EXPECT_EQ(row.expected, generatedAfter(row.indexed, static_cast<int>(row.expected.size()))) << row.kind;
    }
}

TEST(InstanceIdSequence, IsDerivedOnceByTheLazyPaths)
{
    const ComPtr<IIdMap3> map = newIdMap();
    auto first = metaDataWithInstanceId(kPrefix + L"500");
    ASSERT_TRUE(mapMarkup(map.Get(), 1, first.Get()));
    // unmap derives the sequence before the instance id leaves the index.
    ASSERT_EQ(S_OK, map->unmap(1));
    ScopedBstr next;
    ASSERT_EQ(S_OK, map->getNextInstanceId(next.receive()));
    EXPECT_EQ(kPrefix + L"499", next.c_str());

    // A lower number indexed later does not lower the sequence, until it is derived again.
    auto second = metaDataWithInstanceId(kPrefix + L"30");
    ASSERT_TRUE(mapMarkup(map.Get(), 2, second.Get()));
    ASSERT_EQ(S_OK, map->getNextInstanceId(next.resetAndReceive()));
    EXPECT_EQ(kPrefix + L"498", next.c_str());
    // The explicit call always derives afresh from what is indexed now. Only 30 is left, since 500
    // was unmapped, so the sequence drops from 498 to 29.
    ASSERT_EQ(S_OK, map->initializeInstanceIdSeq());
    ASSERT_EQ(S_OK, map->getNextInstanceId(next.resetAndReceive()));
    EXPECT_EQ(kPrefix + L"29", next.c_str());
}

TEST(InstanceIdSequence, AnExplicitDerivationDoesNotStandInForTheLazyOne)
{
    const ComPtr<IIdMap3> map = newIdMap();
    // Derived here from an empty index, the sequence would start at 2147483646. The first
    // getNextInstanceId still derives once more by itself and finds the 10 indexed in between,
    // hence 9.
    ASSERT_EQ(S_OK, map->initializeInstanceIdSeq());
    auto markup = metaDataWithInstanceId(kPrefix + L"10");
    ASSERT_TRUE(mapMarkup(map.Get(), 1, markup.Get()));
    ScopedBstr next;
    ASSERT_EQ(S_OK, map->getNextInstanceId(next.receive()));
    EXPECT_EQ(kPrefix + L"9", next.c_str());
    // A null out pointer uses up no number: 8 follows 9.
    EXPECT_EQ(E_POINTER, map->getNextInstanceId(nullptr));
    ASSERT_EQ(S_OK, map->getNextInstanceId(next.resetAndReceive()));
    EXPECT_EQ(kPrefix + L"8", next.c_str());
}

TEST(InstanceIdLookup, FindsIndexedInstanceIdsOnly)
{
    const ComPtr<IIdMap3> map = newIdMap();
    auto markup = metaDataWithInstanceId(L"Markup-A");
    ASSERT_TRUE(mapMarkup(map.Get(), 9, markup.Get()));
    struct Row {
        const char* kind;
        ScopedBstr text;
        HRESULT expected;
    };
    // The row with the NUL passes its length of 9, so the BSTR is not empty by length but is empty
    // when read up to the first NUL, and is refused like the empty one.
    Row rows[] = {
        {"indexed", ScopedBstr(L"Markup-A"), S_OK},
        {"null", ScopedBstr(), E_INVALIDARG},
        {"empty", ScopedBstr(L""), E_INVALIDARG},
        {"empty up to its first NUL", ScopedBstr(L"\0Markup-A", 9), E_INVALIDARG},
        {"not indexed", ScopedBstr(L"Markup-B"), E_FAIL},
        {"other letter case", ScopedBstr(L"markup-a"), E_FAIL},
    };
    for (Row& row : rows) {
        MarkupId id = 0;
        EXPECT_EQ(row.expected, map->getMarkupIdFromInstanceId(row.text.get(), &id)) << row.kind;
        EXPECT_EQ(row.expected == S_OK ? 9 : 0, id) << row.kind;
    }
    // The out pointer is judged before the text: with both null the answer is E_POINTER, not the
    // E_INVALIDARG of a null text.
    EXPECT_EQ(E_POINTER, map->getMarkupIdFromInstanceId(ScopedBstr(L"Markup-A").get(), nullptr));
    EXPECT_EQ(E_POINTER, map->getMarkupIdFromInstanceId(nullptr, nullptr));
}

} // namespace
