// Instance ids: the prefix followed by the decimal digits of the instance number. The parts of an
// id are found by position alone: the first characters, as many as the prefix has, are never
// compared with the prefix. Each rule below reads a null-terminated text and its length (a BSTR
// and its length, or a C string and its wcslen); the length decides where the number text starts,
// the terminator where the C library's reading of a number stops.
#pragma once

#include "Tessel.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace tessel::instanceId {

inline constexpr wchar_t kPrefix[] = TESSEL_INSTANCE_ID_PREFIX;
inline constexpr std::size_t kPrefixLength = std::size(kPrefix) - 1;

// The number text: everything after the prefix's length, whatever it is (null characters that a
// BSTR holds included); empty when the id is no longer than the prefix.
std::wstring_view numberText(const wchar_t* id, std::size_t length);

// The number: the leading decimal number of the number text as the C library reads it (white
// space and a sign allowed, saturating at the 32-bit limits); 0 when it has none.
std::int32_t number(const wchar_t* id, std::size_t length);

// The number by which the id sequences keep clear of an id: the leading decimal number of the
// whole id read the same way, or, when that is 0, the number.
std::int32_t sequenceNumber(const wchar_t* id, std::size_t length);

// The generated id of a number: the prefix and its decimal digits, with a leading "-" for a
// negative number. Throws std::bad_alloc.
std::wstring generated(std::int32_t number);

} // namespace tessel::instanceId
