// Text helpers: index conventions, grouped numbers and the escape of control bytes.
#include "scan/model/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mox {
namespace {

TEST(GroupDigits, GroupsEveryThreeDigitsFromTheRight) {
  const struct {
    std::uint64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {4294967295u, "4,294,967,295"},
      {4294967296u, "4,294,967,296"},  // no wrap at 32 bits
      {1000000000000ull, "1,000,000,000,000"},
      {18446744073709551615ull, "18,446,744,073,709,551,615"},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupDigits(c.value), c.text) << c.value;
}

TEST(StringHelpers, FollowTheirIndexConventions) {
  EXPECT_EQ(StrMid("abcdef", 1, 3), "bcd");
  EXPECT_EQ(StrMid("abc", 3, 1), "");
  EXPECT_EQ(StrMid("abc", 1, 10), "bc");
  EXPECT_EQ(StrMid("abc", 0, 0), "");
  EXPECT_EQ(StrMid("abc", -1, 2), "");
  EXPECT_EQ(StrLeft("abc", 5), "abc");
  EXPECT_EQ(StrLeft("abcdef", 2), "ab");
  EXPECT_EQ(StrLeft("abc", 0), "");

  EXPECT_EQ(StrFind("abc", "c", 0), 3);
  EXPECT_EQ(StrFind("abc", "x", 0), 0);
  EXPECT_EQ(StrFind("abcabc", "a", 1), 4);
  EXPECT_EQ(StrFind("abc", "", 2), 3);  // an empty text is found where the search starts
  EXPECT_EQ(StrFind("abc", "a", 7), 0);

  EXPECT_EQ(StrCount("/dos/util/", "/"), 3);
  EXPECT_EQ(StrCount("aaa", "aa"), 2);  // overlapping occurrences count
  EXPECT_EQ(StrCount("abc", ""), 0);

  EXPECT_EQ(StrFindLast("/tools/prog.exe", "/"), 7);
  EXPECT_EQ(StrFindLast("prog.exe", "/"), 0);
}

// Every control a terminal acts on is written \xHH, byte by byte: C0, DEL, the C1 controls
// in UTF-8 and as single bytes; everything else, other UTF-8 characters and stray bytes of
// other encodings included, stays as it is.
TEST(EscapeControlBytes, WritesEveryTerminalControlAsHex) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain ASCII, longer than a word", "/home/user/projects/src/", "/home/user/projects/src/"},
      {"line feed and carriage return", "a\nb\rc", "a\\x0Ab\\x0Dc"},
      {"escape and delete, after eight plain bytes", "12345678\x1b[31m\x7f",
       "12345678\\x1B[31m\\x7F"},
      {"tab and U+001F", "\t\x1f", "\\x09\\x1F"},
      {"U+0085 next line, in UTF-8", "a\xc2\x85z", "a\\xC2\\x85z"},
      {"U+009B control sequence introducer, in UTF-8",
       "\xc2\x9b"
       "31m",
       "\\xC2\\x9B"
       "31m"},
      {"U+0080, the first C1 control", "\xc2\x80", "\\xC2\\x80"},
      {"U+00A0 and U+00E9 are characters", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
      {"continuation bytes 0x80 to 0x9F inside longer characters", "\xe2\x82\xac \xf0\x9f\x98\x80",
       "\xe2\x82\xac \xf0\x9f\x98\x80"},
      {"a single byte 0x9B",
       "x\x9b"
       "31m",
       "x\\x9B"
       "31m"},
      {"single bytes 0x80 and 0x9F", "\x80\x9f", "\\x80\\x9F"},
      {"a Latin-1 name: bytes from 0xA0 stay", "caf\xe9 \xa0\xff", "caf\xe9 \xa0\xff"},
      {"a cut sequence leaves its continuation stray", "\xe2\x82", "\xe2\\x82"},
      {"an overlong form is no character", "\xc0\x80\xc1\x9b", "\xc0\\x80\xc1\\x9B"},
      {"a surrogate is no character", "\xed\xa0\x80", "\xed\xa0\\x80"},
      {"a lead byte before a control", "\xc3\n", "\xc3\\x0A"},
      {"backslashes are not escaped again", "\\x0A", "\\x0A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeControlBytes(c.text), c.shown);
    EXPECT_EQ(HasControlBytes(c.text), c.shown != c.text);
    // Wherever the control falls against the eight-byte steps of the plain-ASCII scan.
    for (size_t lead = 1; lead <= 9; ++lead) {
      const std::string padded = std::string(lead, 'p') + c.text;
      EXPECT_EQ(EscapeControlBytes(padded), std::string(lead, 'p') + c.shown) << lead;
      EXPECT_EQ(HasControlBytes(padded), c.shown != c.text) << lead;
    }
  }
  EXPECT_FALSE(HasControlBytes(""));
  EXPECT_EQ(EscapeControlBytes(""), "");
}

}  // namespace
}  // namespace mox
