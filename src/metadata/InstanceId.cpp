#include "metadata/InstanceId.h"

#include <cwchar>

namespace tessel::instanceId {

namespace {

// long is 32 bits wide on Windows, so the conversion saturates at the limits of the range.
std::int32_t leadingNumber(const wchar_t* text)
{
    return static_cast<std::int32_t>(std::wcstol(text, nullptr, 10));
}

} // namespace

std::wstring_view numberText(const wchar_t* id, std::size_t length)
{
    if (length <= kPrefixLength) {
        return {};
    }
    return {id + kPrefixLength, length - kPrefixLength};
}

std::int32_t number(const wchar_t* id, std::size_t length)
{
    return length > kPrefixLength ? leadingNumber(id + kPrefixLength) : 0;
}

std::int32_t sequenceNumber(const wchar_t* id, std::size_t length)
{
    const std::int32_t plain = leadingNumber(id);
    return plain != 0 ? plain : number(id, length);
}

std::wstring generated(std::int32_t number)
{
    return kPrefix + std::to_wstring(number);
}

} // namespace tessel::instanceId
