// Fixed texts of the review history and the ids of its localized strings.
#pragma once

#include <windows.h>

namespace tessel::history {

// Status header: "[user  local date  local time  (UTC text)]" and CR LF.
inline constexpr wchar_t kHeaderOpen[] = L"[";
inline constexpr wchar_t kHeaderSeparator[] = L"  ";
inline constexpr wchar_t kHeaderUtcOpen[] = L"(";
inline constexpr wchar_t kHeaderClose[] = L")]\r\n";

inline constexpr wchar_t kLineEnd[] = L"\r\n";
// Ends the notes of a pending entry.
inline constexpr wchar_t kEntryEnd[] = L"\r\n----\r\n";
// Ends an entry that has only a status line.
inline constexpr wchar_t kSeparatorLine[] = L"----\r\n";
// The end of the header line of notes, after which the status line goes.
inline constexpr wchar_t kHeaderLineEnd[] = L"]\r\n";

// Strings of the locale resource library.
inline constexpr UINT kOtherStatusName = 934;
inline constexpr UINT kQuestionStatusName = 935;
inline constexpr UINT kForReviewStatusName = 936;
inline constexpr UINT kDoneStatusName = 937;
inline constexpr UINT kStatusLinePrefix = 939;

} // namespace tessel::history
