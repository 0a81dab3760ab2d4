// The time zone and user locale a test run was started with (Wine follows TZ and LC_ALL), so that
// tests whose expectations belong to one zone or locale check only their own rows.
#pragma once

#include <cstdlib>
#include <string>

namespace tessel::test {

inline std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the run has this zone and this locale; a null zone or locale stands for any.
inline bool runsUnder(const char* zone, const char* locale)
{
    return (!zone || environment("TZ") == zone) && (!locale || environment("LC_ALL") == locale);
}

inline constexpr char kAthens[] = "Europe/Athens";     // UTC+2, UTC+3 from March to October
inline constexpr char kNewYork[] = "America/New_York"; // UTC-5, UTC-4 from March to November
inline constexpr char kEnglish[] = "en_US.UTF-8";      // 12-hour clock with AM and PM
inline constexpr char kGerman[] = "de_DE.UTF-8";       // 24-hour clock

} // namespace tessel::test
