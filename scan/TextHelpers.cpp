// Text helpers; see TextHelpers.h for the index conventions.
#include "TextHelpers.h"

#include <charconv>

namespace mox {

// Keeps search and slicing total: an offset outside the text gives an empty string or 0, and signs
// are checked before the casts to size_t. A found offset is returned plus 1, which leaves 0 free
// for "absent". Formatting and parsing of numbers follow the same comma grouping, and the test for
// control bytes and their escaping share one rule.
std::string StrMid(std::string_view s, long start, long n) {
  if (start < 0 || n <= 0 || static_cast<unsigned long>(start) >= s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

std::string StrLeft(std::string_view s, long n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

long StrFind(std::string_view s, std::string_view sub, long start) {
  // start may equal s.size(), where an empty sub still matches. A result passed back as start
  // resumes one character after the match began.
  if (start < 0 || static_cast<unsigned long>(start) > s.size()) return 0;
  const size_t at = s.find(sub, static_cast<size_t>(start));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

long StrCount(std::string_view s, std::string_view sub) {
  // Without this, an empty sub would match at every offset and count s.size() + 1.
  if (sub.empty()) return 0;
  long count = 0;
  for (size_t at = s.find(sub); at != std::string_view::npos; at = s.find(sub, at + 1)) ++count;
  return count;
}

long StrFindLast(std::string_view s, std::string_view sub) {
  const size_t at = s.rfind(sub);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string GroupDigits(std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const size_t count = static_cast<size_t>(end - digits);
  std::string grouped;
  grouped.reserve(count + count / 3);
  // The first group takes the odd digits: 1234567 has 7, so lead is 1 and the loop adds ",234" and
  // ",567".
  size_t lead = count % 3 == 0 ? 3 : count % 3;
  grouped.append(digits, lead);
  for (size_t at = lead; at < count; at += 3) {
    grouped.push_back(',');
    grouped.append(digits + at, 3);
  }
  return grouped;
}

bool ParseNumberField(std::string_view field, bool grouped, std::uint64_t& value) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  field.remove_prefix(first);
  value = 0;
  size_t run = 0;  // digits since the last comma
  bool comma = false;
  for (const char c : field) {
    if (c >= '0' && c <= '9') {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      // Tested before multiplying, so value cannot wrap: after 1844674407370955161 a 5 still fits
      // and a 6 is refused. When grouped, a fourth digit in a row fails too.
      if (value > (UINT64_MAX - digit) / 10 || (grouped && ++run > 3)) return false;
      value = value * 10 + digit;
    } else if (grouped && c == ',' && run > 0 && (!comma || run == 3)) {
      comma = true;
      run = 0;
    } else {
      return false;
    }
  }
  // The last group must be full: "1,234" passes, "1,23" ends with run at 2 and fails.
  return !grouped || !comma || run == 3;
}

namespace {
bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // NUL and bytes from 0x80 up are not counted, so UTF-8 names stay as they are.
  return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F;
}
}  // namespace

bool HasControlBytes(std::string_view text) {
  for (char c : text)
    if (IsControlByte(c)) return true;
  return false;
}

std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsControlByte(c)) {
      out.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out.append({'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]});
  }
  return out;
}

}  // namespace mox
