// Text helpers shared by the whole program: substring extraction and search with the
// program's index conventions (0-based offsets in, 1-based positions out, 0 for "not
// found"), the grouped-number formatter that fills the byte columns of report lines, and
// the escape that keeps control bytes of names out of the program's text.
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

// Reads a number field as reports write them: blanks (the right alignment), then digits,
// grouped in threes by commas as GroupDigits groups them when grouped is set. The whole field
// must be the number, and it must fit 64 bits.
bool ParseNumberField(std::string_view field, bool grouped, std::uint64_t& value);

// Takes prefix off the front of s when s begins with it; false (s unchanged) when not.
bool ConsumePrefix(std::string_view& s, std::string_view prefix);

// True when text holds a control byte: 0x01 to 0x1F and 0x7F; the C1 controls U+0080 to
// U+009F in UTF-8 (C2 80 to C2 9F); a single byte 0x80 to 0x9F outside a well-formed UTF-8
// sequence. Plain ASCII is checked eight bytes at a time.
bool HasControlBytes(std::string_view text);
// text with each byte of those controls written as \xHH (a backslash, x and two upper-case
// hex digits; U+0085 becomes \xC2\x85), so that a name with a line break or an escape
// sequence keeps its line of text whole and cannot steer a terminal, whether it reads UTF-8
// or 8-bit text; every other byte is kept as it is (other UTF-8 characters, and bytes of
// other encodings from 0xA0 on).
std::string EscapeControlBytes(std::string_view text);

}  // namespace mox
