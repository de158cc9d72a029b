// The one rule of what a file adds to a report, as a source hands files over: bytes as
// counted, masks, names of one file, and sums that stay at the largest figure.
#include "scan/sinks/FileTally.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(FileTally, CountsEachFileByTheReportsChoice) {
  const struct {
    FileCounting counting;
    OwnFigures own;
    std::uint64_t logBytes;
  } cases[] = {
      {{true, false}, {111, 3}, 100},
      {{false, false}, {211, 4}, 200},
      {{true, true}, {4096 + 1024, 3}, 4096},
  };
  for (const auto& c : cases) {
    ReportSums sums;
    FileTally tally({".log", "", "x", "", ""}, c.counting, sums);
    OwnFigures own;
    // The same inode on devices that differ only past their low 32 bits is two files.
    const std::uint64_t device = 0x1'0000'0801, other = 0x2'0000'0801;
    EXPECT_TRUE(tally.Count({"a.log", 100, 4096, 12, device, 2}, own));
    EXPECT_EQ(tally.Count({"b.log", 100, 4096, 12, device, 2}, own), !c.counting.linksOnce);
    EXPECT_TRUE(tally.Count({"x", 10, 1024, 12, other, 2}, own));
    EXPECT_TRUE(tally.Count({"y", 1, 0, 12, device, 1}, own));  // one name: never looked up
    EXPECT_EQ(own.bytes, c.own.bytes);
    EXPECT_EQ(own.files, c.own.files);
    EXPECT_EQ(sums.fileCount, c.own.files);
    EXPECT_EQ(sums.maskBytes[0], c.logBytes);
    EXPECT_EQ(sums.maskBytes[2], c.counting.allocatedBytes ? 1024u : 10u);
  }
}

TEST(FileTally, SumsStayAtTheLargestFigure) {
  ReportSums sums;
  FileTally tally({"s", "", "", "", ""}, {}, sums);
  OwnFigures own;
  tally.Count({"s1", kLargestSum / 2 + 1, 0, 1, 1, 1}, own);
  tally.Count({"s2", kLargestSum / 2 + 1, 0, 2, 1, 1}, own);
  tally.CountSummed(2, 7, nullptr, own);
  EXPECT_EQ(own.bytes, kLargestSum);
  EXPECT_EQ(sums.maskBytes[0], kLargestSum);
  EXPECT_EQ(own.files, 4u);
}

}  // namespace
}  // namespace mox
