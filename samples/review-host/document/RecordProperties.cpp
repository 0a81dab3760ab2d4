// The record properties of a saved instance read back by name, and the stored form of its time stamps.
#include "document/RecordProperties.h"

#include <algorithm>

namespace demo::record {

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
    for (std::size_t at = 0; at < kForm.size(); ++at) {
        const bool digit = stamp[at] >= L'0' && stamp[at] <= L'9';
        if (kForm[at] == L'd' ? !digit : stamp[at] != kForm[at]) {
            return false;
        }
    }
    return true;
}

} // namespace demo::record
