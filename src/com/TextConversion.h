// Conversions between the module's UTF-16 texts and narrow ones, the one place that calls the
// platform's converters.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tessel {

namespace textConversion {

// The narrow text in `codePage` as UTF-16; none when it is not valid in that code page.
inline std::optional<std::wstring> widen(std::string_view text, UINT codePage)
{
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace textConversion

// UTF-8 as UTF-16; none for bytes that are not UTF-8.
inline std::optional<std::wstring> fromUtf8(std::string_view text)
{
    return textConversion::widen(text, CP_UTF8);
}

// A text of the thread's ANSI code page as UTF-16; empty when it is not valid there.
inline std::wstring fromThreadAnsi(std::string_view text)
{
    return textConversion::widen(text, CP_THREAD_ACP).value_or(std::wstring());
}

// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
inline std::string toUtf8(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace tessel
