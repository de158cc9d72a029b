// Text helpers: index conventions and grouped numbers.
#include "TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace mox
