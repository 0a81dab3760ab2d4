// Keys of the instance id index: a key's hash agrees with the comparison that makes two keys one,
// also where that comparison finds different code units equal, and a looked-up text finds the key
// exactly when that comparison says so.
#include "idmap/InstanceIdKey.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using tessel::InstanceIdIndex;
using tessel::InstanceIdKey;
using tessel::instanceIdKey;
using tessel::InstanceIdKeyEqual;
using tessel::InstanceIdKeyHash;
using tessel::InstanceIdProbe;
using tessel::ScopedBstr;

namespace {

// Holds stored keys, probes and the index to one outside judge, VarBstrCmp in the user's locale
// without any ignore flags, which this helper asks after wrapping both texts in BSTRs. Keys built
// by instanceIdKey go into insert_or_assign and erase, while find takes the bare text. The tests
// go from cutting at a NUL and very long sort keys, through a long run against a std::map, to
// pairs of texts whose equality is left to the locale.
bool comparisonFindsEqual(const wchar_t* left, const wchar_t* right)
{
    return VarBstrCmp(ScopedBstr(left).get(), ScopedBstr(right).get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

TEST(InstanceIdKeys, TakenUpToTheFirstNul)
{
    const ScopedBstr withNul(L"ab\0cd", 5);
    EXPECT_EQ(L"ab", instanceIdKey(withNul.get()).text());
    EXPECT_EQ(L"ab", InstanceIdProbe(withNul.get()).text());
    // A null text makes an empty key whose c_str is still a valid pointer, so readers of a key
    // need no null check.
    const InstanceIdKey fromNull = instanceIdKey(nullptr);
    EXPECT_NE(nullptr, fromNull.c_str());
    EXPECT_EQ(0u, fromNull.text().size());
    EXPECT_EQ(0u, fromNull.sortKey().size());

    InstanceIdIndex index;
    index.insert_or_assign(instanceIdKey(withNul.get()), 3);
    const MarkupId* found = index.find(L"ab");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, *found);
    // A null text finds nothing here, although the index holds an entry. The BSTR below is read as
    // a plain C string, so its five code units look up "ab".
    EXPECT_EQ(nullptr, index.find(nullptr));
    found = index.find(withNul.get());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, *found);
}

TEST(InstanceIdKeys, SortKeysLongerThanTheProbesBuffer)
{
    const std::wstring longId = TESSEL_INSTANCE_ID_PREFIX L"" + std::wstring(2000, L'7');
    const InstanceIdProbe probe(longId.c_str());
    // Makes sure that the text really outgrows the probe's fixed buffer; otherwise the comparison
    // of sort keys below would test only the short case.
    EXPECT_GT(probe.sortKey().size(), InstanceIdProbe::kBufferSize);
    EXPECT_EQ(instanceIdKey(longId.c_str()).sortKey(), probe.sortKey());

    InstanceIdIndex index;
    index.insert_or_assign(instanceIdKey(longId.c_str()), 9);
    // This text differs from the first only by one more character after the long run of sevens, so
    // a comparison that stopped early could find 10 in place of 9.
    index.insert_or_assign(instanceIdKey((longId + L"8").c_str()), 10);
    const MarkupId* found = index.find(longId.c_str());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(9, *found);
    EXPECT_EQ(1u, index.erase(instanceIdKey(longId.c_str())));
    EXPECT_EQ(nullptr, index.find(longId.c_str()));
    EXPECT_EQ(0u, index.erase(instanceIdKey(longId.c_str())));
}

// The flat index against a plain map through growth, erasure of most keys (which lays the
// records out afresh), keys of every length up to past a block, and clearing.
TEST(InstanceIdKeys, TheIndexKeepsEveryKeyThroughGrowthErasureAndRelaying)
{
    InstanceIdIndex index;
    std::map<std::wstring, MarkupId> expected;
    // The fixed seed makes the erasures below the same in each run with the same standard library.
    std::mt19937 random(28);
    // The number and the underscore after it make each text unique, and the tail varies the
    // length: 100 gets 100 % 7 = 2 letters, and each multiple of 97, such as 194, gets 40000.
    const auto textOf = [](int number) {
        const int length = number % 97 == 0 ? 40000 : number % 7;
        return TESSEL_INSTANCE_ID_PREFIX L"" + std::to_wstring(number) + L"_" + std::wstring(length, L'x');
    };
    // Checks both directions: forEach must list exactly the expected pairs, and find must reach
    // each of them. A failed ASSERT leaves only this lambda, so the steps after it still run.
    const auto check = [&](const char* when) {
        ASSERT_EQ(expected.size(), index.size()) << when;
        std::map<std::wstring, MarkupId> listed;
        index.forEach([&](const wchar_t* text, MarkupId id) { listed.emplace(text, id); });
        EXPECT_EQ(expected, listed) << when;
        for (const auto& [text, id] : expected) {
            const MarkupId* found = index.find(text.c_str());
            ASSERT_NE(nullptr, found) << when;
            EXPECT_EQ(id, *found) << when;
        }
        EXPECT_GE(index.bytes(), index.keyBytes()) << when;
    };
    for (int number = 1; number <= 3000; ++number) {
        index.insert_or_assign(instanceIdKey(textOf(number).c_str()), number);
        expected[textOf(number)] = number;
    }
    check("filled");
    // Replaces the ids of the 1500 odd numbers under unchanged texts, so the size must stay at
    // 3000.
    for (int number = 1; number <= 3000; number += 2) {
        index.insert_or_assign(instanceIdKey(textOf(number).c_str()), -number);
        expected[textOf(number)] = -number;
    }
    check("ids replaced");
    // The draws repeat, so many of them name a text that is already gone. Both containers must
    // then return 0, and 1 otherwise. Roughly 1300 of the 3000 texts are left at the end.
    for (int round = 0; round < 2500; ++round) {
        const int number = std::uniform_int_distribution<int>(1, 3000)(random);
        EXPECT_EQ(expected.erase(textOf(number)), index.erase(instanceIdKey(textOf(number).c_str())));
        EXPECT_EQ(nullptr, index.find(textOf(number).c_str()));
    }
    check("most erased");
    // Mixes the cases: up to 3000 some texts are still present and get their id replaced, others
    // were erased and come back, and those from 3001 on are new.
    for (int number = 2001; number <= 4000; ++number) {
        index.insert_or_assign(instanceIdKey(textOf(number).c_str()), number);
        expected[textOf(number)] = number;
    }
    check("filled again");
    EXPECT_EQ(nullptr, index.find(TESSEL_INSTANCE_ID_PREFIX L"4001_"));
    index.clear();
    expected.clear();
    check("cleared");
    EXPECT_EQ(nullptr, index.find(textOf(5).c_str()));
}

TEST(InstanceIdKeysLocalized, TheIndexFindsWhatTheComparisonEquates)
{
    struct Row {
        const wchar_t* left;
        const wchar_t* right;
    };
    const Row rows[] = {
        {L"\u00e9", L"e\u0301"}, {L"x\u00c5", L"x\u212b"},
        {L"ab", L"a\u00adb"},    {L"ab", L"a\u200db"},
        {L"ab", L"a\ufeffb"},    {L"ab", L"ab\u034f"},
        {L"ab", L"aB"},          {L"ab", L"a-b"},
        {L"ab", L"ab"},          {L"", L""},
        {L"", L"\u00ad"},        {TESSEL_INSTANCE_ID_PREFIX L"12", TESSEL_INSTANCE_ID_PREFIX L"21"},
    };
    const InstanceIdKeyHash hash;
    const InstanceIdKeyEqual equal;
    int equalButDifferent = 0;
    for (const Row& row : rows) {
        const InstanceIdKey left = instanceIdKey(row.left);
        const InstanceIdKey right = instanceIdKey(row.right);
        const InstanceIdProbe probe(row.right);
        const bool same = comparisonFindsEqual(row.left, row.right);
        EXPECT_EQ(same, equal(left, right)) << "row " << (&row - rows);
        // A lookup compares a stored key with a probe, so the mixed comparison must agree with the
        // one between two keys, in either order.
        EXPECT_EQ(same, equal(left, probe)) << "row " << (&row - rows);
        EXPECT_EQ(same, equal(probe, left)) << "row " << (&row - rows);
        EXPECT_EQ(hash(right), hash(probe)) << "row " << (&row - rows);

        InstanceIdIndex index;
        index.insert_or_assign(instanceIdKey(row.left), 5);
        EXPECT_EQ(same, index.find(row.right) != nullptr) << "row " << (&row - rows);
        // Unequal keys may still share a hash, so nothing is asserted about the hashes of such a
        // pair.
        if (!same) {
            continue;
        }
        EXPECT_EQ(hash(left), hash(right)) << "row " << (&row - rows);
        // Compares code units, so the pair "ab" and "ab" adds nothing to the count.
        equalButDifferent += std::wstring(row.left) != row.right ? 1 : 0;

        // Assigning through the equal text replaces the id but keeps the spelling stored first:
        // the single entry is the left text with 6.
        index.insert_or_assign(instanceIdKey(row.right), 6);
        EXPECT_EQ(1u, index.size()) << "row " << (&row - rows);
        std::vector<std::pair<std::wstring, MarkupId>> keys;
        index.forEach([&](const wchar_t* text, MarkupId id) { keys.emplace_back(text, id); });
        EXPECT_EQ((std::vector<std::pair<std::wstring, MarkupId>>{{row.left, 6}}), keys) << "row " << (&row - rows);
        // Found by either text, and gone by either.
        EXPECT_NE(nullptr, index.find(row.left)) << "row " << (&row - rows);
        EXPECT_EQ(1u, index.erase(instanceIdKey(row.right))) << "row " << (&row - rows);
        EXPECT_EQ(nullptr, index.find(row.left)) << "row " << (&row - rows);
        EXPECT_EQ(0u, index.size()) << "row " << (&row - rows);
    }
    // The locale comparison does equate different code units here; without such pairs the hash
    // could be taken over the code units.
    EXPECT_GT(equalButDifferent, 0);
}

} // namespace
