// Keys of the instance id index: a key's hash agrees with the comparison that makes two keys one,
// also where that comparison finds different code units equal, and a looked-up text finds the key
// exactly when that comparison says so.
#include "idmap/InstanceIdKey.h"

#include <gtest/gtest.h>

#include <string>

using tessel::InstanceIdIndex;
using tessel::InstanceIdKey;
using tessel::instanceIdKey;
using tessel::InstanceIdKeyEqual;
using tessel::InstanceIdKeyHash;
using tessel::InstanceIdProbe;
using tessel::ScopedBstr;

namespace {

bool comparisonFindsEqual(const wchar_t* left, const wchar_t* right)
{
    return VarBstrCmp(ScopedBstr(left).get(), ScopedBstr(right).get(), LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

TEST(InstanceIdKeys, TakenUpToTheFirstNul)
{
    const ScopedBstr withNul(L"ab\0cd", 5);
    EXPECT_EQ(L"ab", instanceIdKey(withNul.get()).text());
    EXPECT_EQ(L"ab", InstanceIdProbe(withNul.get()).text());
    const InstanceIdKey fromNull = instanceIdKey(nullptr);
    EXPECT_NE(nullptr, fromNull.c_str());
    EXPECT_EQ(0u, fromNull.text().size());
    EXPECT_EQ(0u, fromNull.sortKey().size());

    InstanceIdIndex index;
    index.insert_or_assign(instanceIdKey(withNul.get()), 3);
    const MarkupId* found = index.find(L"ab");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, *found);
    EXPECT_EQ(nullptr, index.find(nullptr));
    found = index.find(withNul.get());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(3, *found);
}

TEST(InstanceIdKeys, SortKeysLongerThanTheProbesBuffer)
{
    const std::wstring longId = L"__Markup_Instance_Id__" + std::wstring(2000, L'7');
    const InstanceIdProbe probe(longId.c_str());
    EXPECT_GT(probe.sortKey().size(), InstanceIdProbe::kBufferSize);
    EXPECT_EQ(instanceIdKey(longId.c_str()).sortKey(), probe.sortKey());

    InstanceIdIndex index;
    index.insert_or_assign(instanceIdKey(longId.c_str()), 9);
    index.insert_or_assign(instanceIdKey((longId + L"8").c_str()), 10);
    const MarkupId* found = index.find(longId.c_str());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(9, *found);
    EXPECT_EQ(1u, index.erase(instanceIdKey(longId.c_str())));
    EXPECT_EQ(nullptr, index.find(longId.c_str()));
    EXPECT_EQ(0u, index.erase(instanceIdKey(longId.c_str())));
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
        {L"", L"\u00ad"},        {L"__Markup_Instance_Id__12", L"__Markup_Instance_Id__21"},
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
        EXPECT_EQ(same, equal(left, probe)) << "row " << (&row - rows);
        EXPECT_EQ(same, equal(probe, left)) << "row " << (&row - rows);
        EXPECT_EQ(hash(right), hash(probe)) << "row " << (&row - rows);

        InstanceIdIndex index;
        index.insert_or_assign(instanceIdKey(row.left), 5);
        EXPECT_EQ(same, index.find(row.right) != nullptr) << "row " << (&row - rows);
        if (!same) {
            continue;
        }
        EXPECT_EQ(hash(left), hash(right)) << "row " << (&row - rows);
        equalButDifferent += std::wstring(row.left) != row.right ? 1 : 0;

        index.insert_or_assign(instanceIdKey(row.right), 6);
        EXPECT_EQ(1u, index.size()) << "row " << (&row - rows);
        EXPECT_EQ(std::wstring(row.left), index.begin()->first.c_str()) << "row " << (&row - rows);
        EXPECT_EQ(6, index.begin()->second) << "row " << (&row - rows);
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
