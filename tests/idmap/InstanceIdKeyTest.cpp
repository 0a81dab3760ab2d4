// Keys of the instance id index: a key's hash agrees with the comparison that makes two keys one,
// also where that comparison finds different code units equal.
#include "idmap/InstanceIdKey.h"

#include <gtest/gtest.h>

#include <string>

using tessel::InstanceIdIndex;
using tessel::InstanceIdKeyEqual;
using tessel::InstanceIdKeyHash;
using tessel::instanceIdKey;
using tessel::ScopedBstr;

namespace {

TEST(InstanceIdKeys, TakenUpToTheFirstNul)
{
    const ScopedBstr withNul(L"ab\0cd", 5);
    EXPECT_EQ(2u, instanceIdKey(withNul.get()).length());
    const ScopedBstr fromNull = instanceIdKey(nullptr);
    EXPECT_NE(nullptr, fromNull.get());
    EXPECT_EQ(0u, fromNull.length());
}

TEST(InstanceIdKeysLocalized, EqualKeysHashAlike)
{
    struct Row {
        const wchar_t* left;
        const wchar_t* right;
    };
    const Row rows[] = {
        {L"\u00e9", L"e\u0301"},
        {L"x\u00c5", L"x\u212b"},
        {L"ab", L"a\u00adb"},
        {L"ab", L"a\u200db"},
        {L"ab", L"a\ufeffb"},
        {L"ab", L"ab\u034f"},
        {L"ab", L"aB"},
        {L"ab", L"a-b"},
        {L"ab", L"ab"},
        {L"", L""},
        {L"", L"\u00ad"},
    };
    const InstanceIdKeyHash hash;
    const InstanceIdKeyEqual equal;
    int equalButDifferent = 0;
    for (const Row& row : rows) {
        const ScopedBstr left = instanceIdKey(row.left);
        const ScopedBstr right = instanceIdKey(row.right);
        if (!equal(left, right)) {
            continue;
        }
        EXPECT_EQ(hash(left), hash(right)) << "row " << (&row - rows);
        equalButDifferent += std::wstring(row.left) != row.right ? 1 : 0;

        InstanceIdIndex index;
        index.emplace(instanceIdKey(row.left), 5);
        index.insert_or_assign(instanceIdKey(row.right), 6);
        EXPECT_EQ(1u, index.size()) << "row " << (&row - rows);
        EXPECT_EQ(std::wstring(row.left), index.begin()->first.c_str()) << "row " << (&row - rows);
        EXPECT_EQ(6, index.begin()->second) << "row " << (&row - rows);
    }
    // The locale comparison does equate different code units here; without such pairs the hash
    // could be taken over the code units.
    EXPECT_GT(equalButDifferent, 0);
}

} // namespace
