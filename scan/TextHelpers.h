// Text helpers shared by the whole program: substring extraction and search with the
// program's index conventions (0-based offsets in, 1-based positions out, 0 for "not
// found"), and the grouped-number formatter that fills the byte columns of report lines.
// All comparisons are exact, byte for byte and case-sensitive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mox {

// Up to n characters of s from the 0-based offset start; empty when start is outside s or
// n is 0 or less.
std::string StrMid(std::string_view s, long start, long n);

// The first n characters of s, or all of s when it is shorter.
std::string StrLeft(std::string_view s, long n);

// 1-based position of the first occurrence of sub in s at or after the 0-based offset
// start, or 0. An empty sub is found at start.
long StrFind(std::string_view s, std::string_view sub, long start);

// Number of occurrences of sub in s, overlapping ones included ("aa" occurs twice in "aaa").
long StrCount(std::string_view s, std::string_view sub);

// 1-based position of the last occurrence of sub in s, or 0.
long StrFindLast(std::string_view s, std::string_view sub);

// Decimal digits of value with a comma between groups of three, counted from the right.
std::string GroupDigits(std::uint64_t value);

}  // namespace mox
