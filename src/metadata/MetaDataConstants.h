// Fixed texts and numbers of the markup metadata.
#pragma once

namespace tessel::metadata {

// Stored form of a time stamp: UTC year, month, day, hour, minute and second; the milliseconds are always zero.
inline constexpr wchar_t kTimeStampFormat[] = L"%04d-%02d-%02dT%02d:%02d:%02d.000";
// Buffer a time stamp is formatted into, terminator included.
inline constexpr unsigned kTimeStampBufferLength = 32;

// Status header of the review history: "[user  " and the clock text of the moment, then "]" and CR LF.
inline constexpr wchar_t kHeaderOpen[] = L"[";
inline constexpr wchar_t kHeaderSeparator[] = L"  ";
inline constexpr wchar_t kHeaderClose[] = L"]\r\n";

inline constexpr wchar_t kLineEnd[] = L"\r\n";
// Ends the notes of a pending entry.
inline constexpr wchar_t kEntryEnd[] = L"\r\n----\r\n";
// Ends an entry that has only a status line.
inline constexpr wchar_t kSeparatorLine[] = L"----\r\n";
// The end of the header line of notes, after which the status line goes.
inline constexpr wchar_t kHeaderLineEnd[] = L"]\r\n";

} // namespace tessel::metadata
