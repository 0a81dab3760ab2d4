// The toolkit's text: null and empty conversions, length, equality and order.
#include "contracts/kvx/KVXString.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace {

using KVXCore::KVXString;

TEST(KVXStringText, ConvertsNullAndEmptyAsTheyWereGiven)
{
    struct Row {
        const char* label;
        KVXString string;
        bool convertsToNull;
        unsigned chars;
    };
    const Row rows[] = {
        {"default", KVXString(), true, 0},
        {"from null", KVXString(static_cast<const wchar_t*>(nullptr)), true, 0},
        {"from L\"\"", KVXString(L""), false, 0},
        {"from L\"Label\"", KVXString(L"Label"), false, 5},
        {"copy of default", KVXString(KVXString()), true, 0},
        {"copy of L\"\"", KVXString(KVXString(L"")), false, 0},
    };
    for (const Row& row : rows) {
        const wchar_t* text = row.string;
        EXPECT_EQ(row.convertsToNull, text == nullptr) << row.label;
        EXPECT_EQ(row.chars, row.string.chars()) << row.label;
        EXPECT_EQ(row.chars == 0, row.string == L"") << row.label << ": null counts as the empty text";
    }
}

TEST(KVXStringText, AssignmentTakesTheOthersText)
{
    KVXString target(L"old");
    const KVXString source(L"new text");
    target = source;
    EXPECT_STREQ(L"new text", target);
    target = target;
    EXPECT_STREQ(L"new text", target);
    target = KVXString();
    EXPECT_EQ(nullptr, static_cast<const wchar_t*>(target));
}

TEST(KVXStringText, ComparesByCodeUnit)
{
    struct Row {
        const wchar_t* left;
        const wchar_t* right;
        bool equal;
        bool less;
    };
    // clang-format off
    const Row rows[] = {
        {nullptr, L"", true, false},
        {L"", nullptr, true, false},
        {L"Author", L"Author", true, false},
        {L"Author", L"author", false, true},
        {L"Label", L"Label2", false, true},
        {L"_view", L"Name", false, false},
        {L"\u00e9", L"z", false, false},
        {L"", L"a", false, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        const std::wstring label =
            std::wstring(row.left ? row.left : L"(null)") + L" vs " + (row.right ? row.right : L"(null)");
        const KVXString left(row.left);
        const KVXString right(row.right);
        EXPECT_EQ(row.equal, left == right) << testing::PrintToString(label);
        EXPECT_EQ(row.equal, left == row.right) << testing::PrintToString(label);
        EXPECT_EQ(row.less, left < right) << testing::PrintToString(label);
        EXPECT_FALSE((left < right) && (right < left)) << testing::PrintToString(label);
        EXPECT_EQ(row.less, std::pair(left, KVXString()) < std::pair(right, KVXString()))
            << testing::PrintToString(label) << ": keys made of strings order by the texts";
    }
}

TEST(KVXStringText, ServesAsAMapKey)
{
    std::map<KVXString, int> positions;
    positions[KVXString(L"b")] = 1;
    positions[KVXString(L"a")] = 2;
    positions[KVXString()] = 3;
    positions[KVXString(L"")] = 4;
    ASSERT_EQ(3u, positions.size()) << "the null and the empty text are one key";
    EXPECT_EQ(4, positions.begin()->second);
    EXPECT_TRUE(positions.rbegin()->first == L"b");
}

} // namespace
