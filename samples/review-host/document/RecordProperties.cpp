// The record properties of a saved instance read back by name, and the stored form of its time stamps.
#include "document/RecordProperties.h"

#include <algorithm>

namespace demo::record {

// The first property with exactly this name wins, letter case included. A missing property and one
// with an empty value both give the empty text.
std::wstring valueOf(const StoredInstance& instance, std::wstring_view name)
{
    const auto found = std::find_if(instance.properties.begin(), instance.properties.end(),
                                    [name](const StoredProperty& property) { return property.name == name; });
    return found == instance.properties.end() ? std::wstring() : found->value;
}

bool isStoredStamp(std::wstring_view stamp)
{
    constexpr std::wstring_view kForm = L"dddd-dd-ddTdd:dd:dd.ddd";
    if (stamp.size() != kForm.size()) {
        return false;
    }
    // A d in the form takes one ASCII digit; any other character must stand there itself, so a
    // space for the T is refused.
    for (std::size_t at = 0; at < kForm.size(); ++at) {
        const bool digit = stamp[at] >= L'0' && stamp[at] <= L'9';
        if (kForm[at] == L'd' ? !digit : stamp[at] != kForm[at]) {
            return false;
        }
    }
    // Needs the loop above to have passed: it subtracts L'0' without checking for digits.
    const auto field = [stamp](std::size_t at, std::size_t length) {
        int value = 0;
        for (const wchar_t digit : stamp.substr(at, length)) {
            value = value * 10 + (digit - L'0');
        }
        return value;
    };
    const int year = field(0, 4);
    const int month = field(5, 2);
    const int day = field(8, 2);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Comes before the table lookup, which month 00 or 13 would take out of bounds.
    if (year == 0 || month < 1 || month > 12) {
        return false;
    }
    // February 2024 gets 28 + 1 = 29 days, February 1900 only 28.
    const int days = kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
    // A leap second (:60) is refused; any three digits will do as milliseconds.
    return day >= 1 && day <= days && field(11, 2) < 24 && field(14, 2) < 60 && field(17, 2) < 60;
}

} // namespace demo::record
