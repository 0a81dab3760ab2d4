// The rules by which the parts of an instance id are read, and the ids that numbers make.
#include "metadata/InstanceId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tessel::test {
namespace {

const std::wstring kPrefix = TESSEL_INSTANCE_ID_PREFIX;
// "4", a null character and "5", as a BSTR may hold them.
const std::wstring kNullInside(L"4\0005", 3);

// The two numbers follow different rules. number reads what comes after the first 22 characters,
// while sequenceNumber prefers a number at the very start: "7_Markup_Instance_Id__8" gives 8 and
// 7, and "17", too short for the first rule, gives 0 and 17.
struct IdRow {
    const char* what;
    std::wstring id;
    std::wstring numberText;
    std::int32_t number;
    std::int32_t sequenceNumber;
};

TEST(InstanceIdRules, EachRuleReadsTheIdByPositionAlone)
{
    // Numbers outside the 32-bit range stop at its ends instead of wrapping round.
    constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    const IdRow rows[] = {
        {"a generated id", kPrefix + L"17", L"17", 17, 17},
        {"the prefix alone", kPrefix, L"", 0, 0},
        {"the empty id", L"", L"", 0, 0},
        {"shorter than the prefix", L"17", L"", 0, 17},
        {"any 22 characters", L"XXXXXXXXXXXXXXXXXXXXXX42", L"42", 42, 42},
        {"a leading number of its own", L"7_Markup_Instance_Id__8", L"8", 8, 7},
        {"white space and a sign", kPrefix + L" -5", L" -5", -5, -5},
        {"no digits after the prefix", kPrefix + L"x9", L"x9", 0, 0},
        {"above the range", kPrefix + L"99999999999", L"99999999999", kHighest, kHighest},
        {"below the range", kPrefix + L"-99999999999", L"-99999999999", kLowest, kLowest},
        {"a null character in a BSTR", kPrefix + kNullInside, kNullInside, 4, 4},
    };
    for (const IdRow& row : rows) {
        SCOPED_TRACE(row.what);
        // The length is passed along with the characters, so a null inside the id does not end the
        // text: numberText returns all three characters, while number stops at the null and gives
        // 4.
        EXPECT_EQ(row.numberText, instanceId::numberText(row.id.c_str(), row.id.size()));
        EXPECT_EQ(row.number, instanceId::number(row.id.c_str(), row.id.size()));
        EXPECT_EQ(row.sequenceNumber, instanceId::sequenceNumber(row.id.c_str(), row.id.size()));
    }
}

TEST(InstanceIdRules, GeneratedIdsArePrefixAndDigits)
{
    // The prefix is spelled out here because the other checks use the macro on both sides and
    // would follow any change to it.
    EXPECT_EQ(L"__Markup_Instance_Id__", kPrefix) << "the prefix that stored documents hold";
    EXPECT_EQ(kPrefix + L"2147483646", instanceId::generated(2147483646));
    EXPECT_EQ(kPrefix + L"-3", instanceId::generated(-3));
    EXPECT_EQ(kPrefix + L"0", instanceId::generated(0));
}

} // namespace
} // namespace tessel::test
