// Text helpers; see TextHelpers.h for the index conventions.
#include "scan/model/TextHelpers.h"

#include <charconv>
#include <cstring>

namespace mox {

std::string StrMid(std::string_view s, long start, long n) {
  if (start < 0 || n <= 0 || static_cast<unsigned long>(start) >= s.size()) return {};
  return std::string(s.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

std::string StrLeft(std::string_view s, long n) {
  if (n <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(n)));
}

long StrFind(std::string_view s, std::string_view sub, long start) {
  if (start < 0 || static_cast<unsigned long>(start) > s.size()) return 0;
  const size_t at = s.find(sub, static_cast<size_t>(start));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

long StrCount(std::string_view s, std::string_view sub) {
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
      if (value > (UINT64_MAX - digit) / 10 || (grouped && ++run > 3)) return false;
      value = value * 10 + digit;
    } else if (grouped && c == ',' && run > 0 && (!comma || run == 3)) {
      comma = true;
      run = 0;
    } else {
      return false;
    }
  }
  return !grouped || !comma || run == 3;
}

namespace {

// True for the C0 controls (but NUL, which no name holds) and DEL.
bool IsAsciiControl(unsigned char byte) {
  return (byte >= 0x01 && byte <= 0x1F) || byte == 0x7F;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence of two to four bytes at text[at], or 0 when
// none starts there (a stray continuation byte, an overlong or surrogate form, a cut
// sequence, a byte that never leads).
size_t SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
  return length;
}

// How many bytes from text[at] on are written as they are (skip > 0), or how many must be
// escaped (escape > 0): one step of the walk that both helpers share.
struct Step {
  size_t skip = 0;
  size_t escape = 0;
};

Step NextStep(std::string_view text, size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return IsAsciiControl(byte) ? Step{0, 1} : Step{1, 0};
  const size_t length = SequenceLength(text, at);
  // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
  if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F)
    return {0, 2};
  if (length > 0) return {length, 0};
  // A byte of no well-formed sequence: 0x80 to 0x9F are the C1 controls of 8-bit terminals.
  return byte <= 0x9F ? Step{0, 1} : Step{1, 0};
}

// The offset of the first byte from `at` on that is not printable ASCII (a control, DEL or
// any byte of 0x80 and over), eight bytes at a time: names are mostly plain ASCII, and every
// path the walk shows or writes passes here.
size_t SkipPlainAscii(std::string_view text, size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // The high bit of a byte marks one below 0x20 in `below`, a 0x7F (a zero once xor'ed
    // with 0x7F) in `del`, and a byte of 0x80 and over in the word itself. A borrow may mark
    // a plain byte after a marked one too: the byte loop below decides.
    const std::uint64_t below = (word - kOnes * 0x20) & ~word;
    const std::uint64_t delXor = word ^ (kOnes * 0x7F);
    const std::uint64_t del = (delXor - kOnes) & ~delXor;
    if ((below | del | word) & kHighs) break;
  }
  for (; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte >= 0x7F) break;
  }
  return at;
}

}  // namespace

bool HasControlBytes(std::string_view text) {
  for (size_t at = SkipPlainAscii(text, 0); at < text.size(); at = SkipPlainAscii(text, at)) {
    const Step step = NextStep(text, at);
    if (step.escape > 0) return true;
    at += step.skip;
  }
  return false;
}

std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 8);
  size_t at = 0;
  while (at < text.size()) {
    const size_t plain = SkipPlainAscii(text, at);
    out.append(text.substr(at, plain - at));
    at = plain;
    if (at == text.size()) break;
    const Step step = NextStep(text, at);
    out.append(text.substr(at, step.skip));
    for (size_t i = 0; i < step.escape; ++i) {
      const auto byte = static_cast<unsigned char>(text[at + i]);
      out.append({'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]});
    }
    at += step.skip + step.escape;
  }
  return out;
}

bool ConsumePrefix(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

}  // namespace mox
