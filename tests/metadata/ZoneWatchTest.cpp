// The zone that clock texts follow: read once, read again a pause after the last read (so a
// change of the zone or of its rules is followed) and whenever the year changes. The source
// here stands in for the system, whose zone a program cannot change under Wine (setting it is
// refused for want of the privilege, and the zone follows the process's TZ alone).
#include "metadata/ClockTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tessel::ZoneWatch;

TIME_ZONE_INFORMATION fixedZone(LONG bias)
{
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = bias;
    return zone;
}

// Zones without daylight saving, so the local clock is the UTC clock moved by the bias.
const TIME_ZONE_INFORMATION kTokyo = fixedZone(-9 * 60);
const TIME_ZONE_INFORMATION kBogota = fixedZone(5 * 60);

class FakeZone final : public ZoneWatch::Source {
public:
    std::optional<TIME_ZONE_INFORMATION> read() override
    {
        ++reads;
        return zone;
    }
    ULONGLONG milliseconds() override { return now; }

    std::optional<TIME_ZONE_INFORMATION> zone = kTokyo;
    ULONGLONG now = 5'000'000;
    int reads = 0;
};

SYSTEMTIME moment(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    return SYSTEMTIME{year, month, 0, day, hour, minute, 0, 0};
}

// The clock text that a status header shows for a write at utc under the watch's zone.
std::wstring headerClockText(ZoneWatch& watch, const SYSTEMTIME& utc)
{
    const std::optional<TIME_ZONE_INFORMATION> zone = watch.zoneFor(utc.wYear);
    tessel::ClockTextParts parts;
    if (!zone || FAILED(tessel::formatClockTexts(utc, *zone, parts))) {
        return L"no clock text";
    }
    std::wstring text;
    tessel::appendClockText(text, parts.localDate, parts.localTime, parts.utcText);
    return text;
}

std::wstring clockTextUnder(const TIME_ZONE_INFORMATION& zone, const SYSTEMTIME& utc)
{
    FakeZone fixed;
    fixed.zone = zone;
    ZoneWatch watch(fixed);
    return headerClockText(watch, utc);
}

long bias(const std::optional<TIME_ZONE_INFORMATION>& zone)
{
    return zone ? zone->Bias : 99999;
}

TEST(ZoneWatch, ReadOnceWhileThePauseLasts)
{
    FakeZone source;
    ZoneWatch watch(source);
    for (ULONGLONG step = 0; step < ZoneWatch::kPauseMilliseconds; step += 100) {
        source.now = 5'000'000 + step;
        EXPECT_EQ(kTokyo.Bias, bias(watch.zoneFor(2024))) << step;
    }
    EXPECT_EQ(1, source.reads);
}

// The zone-change test: the zone changes between two status writes a pause apart; the second
// write's header follows the new zone.
TEST(ZoneWatch, ZoneChangeBetweenTwoWrites)
{
    FakeZone source;
    ZoneWatch watch(source);
    const SYSTEMTIME first = moment(2024, 1, 15, 16, 30);
    const SYSTEMTIME second = moment(2024, 1, 15, 16, 31);
    const std::wstring firstText = headerClockText(watch, first);
    ASSERT_EQ(clockTextUnder(kTokyo, first), firstText);

    source.zone = kBogota;
    source.now += ZoneWatch::kPauseMilliseconds;
    const std::wstring secondText = headerClockText(watch, second);
    EXPECT_EQ(clockTextUnder(kBogota, second), secondText);
    EXPECT_NE(clockTextUnder(kTokyo, second), secondText);
    EXPECT_EQ(2, source.reads);
}

TEST(ZoneWatch, ReadAgainWhenTheYearChanges)
{
    FakeZone source;
    ZoneWatch watch(source);
    EXPECT_EQ(kTokyo.Bias, bias(watch.zoneFor(2024)));
    source.zone = kBogota;
    EXPECT_EQ(kTokyo.Bias, bias(watch.zoneFor(2024)));
    EXPECT_EQ(kBogota.Bias, bias(watch.zoneFor(2025)));
    EXPECT_EQ(2, source.reads);
}

// A zone the system cannot give is nothing until a later read gives one; the tick count wrapping
// around reads again rather than never.
TEST(ZoneWatch, UnreadableZoneAndClockWrap)
{
    FakeZone source;
    ZoneWatch watch(source);
    source.zone = std::nullopt;
    EXPECT_FALSE(watch.zoneFor(2024));
    source.zone = kBogota;
    EXPECT_FALSE(watch.zoneFor(2024));
    source.now += ZoneWatch::kPauseMilliseconds;
    EXPECT_EQ(kBogota.Bias, bias(watch.zoneFor(2024)));
    source.now = 0;
    source.zone = kTokyo;
    EXPECT_EQ(kTokyo.Bias, bias(watch.zoneFor(2024)));
    EXPECT_EQ(3, source.reads);
}

} // namespace
