// The largest subtrees of a report and the sizes people read.
#include "scan/model/LargestDirectories.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mox {
namespace {

// Units step by 1024 or 1000, but the move to the next one depends on the figure as rounded to one
// decimal. So 1000 bytes is already 1.0 KiB (0.977 rounded), and 999,950 bytes, which would round
// to 1000.0 kB, becomes 1.0 MB, while 999,949 stays at 999.9 kB.
TEST(ReadableSize, OneDecimalInTheLargestUnitThatKeepsTheFigureUnder1000) {
  const struct {
    std::uint64_t bytes;
    const char* binary;
    const char* decimal;
  } cases[] = {
      {0, "0 B", "0 B"},
      {999, "999 B", "999 B"},
      {1000, "1.0 KiB", "1.0 kB"},
      {1536, "1.5 KiB", "1.5 kB"},
      {999'949, "976.5 KiB", "999.9 kB"},
      {999'950, "976.5 KiB", "1.0 MB"},
      {1'048'524, "1.0 MiB", "1.0 MB"},  // 1023.95 KiB would show four figures
      {1'288'490'188, "1.2 GiB", "1.3 GB"},
      {12'884'901'888, "12.0 GiB", "12.9 GB"},
      {UINT64_MAX, "16.0 EiB", "18.4 EB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadableSize(c.bytes, false), c.binary) << c.bytes;
    EXPECT_EQ(ReadableSize(c.bytes, true), c.decimal) << c.bytes;
  }
}

// /r/ 100 holding a/ 60 (holding x/ 60), b/ 30, c/ 30 and d/ 10, entered in an order
// that is not that of their paths.
ReportModel TreeOfTies() {
  // Each Finish is given a directory's own bytes and files, then those of its whole subtree, so
  // the root's 130 is 10 + 30 + 60 + 30 in 4 files.
  ReportModel model;
  const DirectoryIndex root = model.Enter(kNoDirectory, "/r/");
  const DirectoryIndex d = model.Enter(root, "d");
  model.Finish(d, {10, 1, 10, 1}, 0);
  const DirectoryIndex c = model.Enter(root, "c");
  model.Finish(c, {30, 1, 30, 1}, 0);
  const DirectoryIndex a = model.Enter(root, "a");
  const DirectoryIndex x = model.Enter(a, "x");
  model.Finish(x, {60, 1, 60, 1}, 0);
  model.Finish(a, {0, 0, 60, 1}, 0);
  // Entered after c with the same 30 bytes, so a tie left in order of entry would list c first.
  const DirectoryIndex b = model.Enter(root, "b");
  model.Finish(b, {30, 1, 30, 1}, 0);
  model.Finish(root, {0, 0, 130, 4}, 0);
  return model;
}

// Joins paths and totals into one string, so a single comparison checks order, figures and number
// of entries.
std::string Paths(const std::vector<LargeDirectory>& largest) {
  std::string paths;
  for (const LargeDirectory& d : largest) paths += d.path + "=" + std::to_string(d.bytes) + " ";
  return paths;
}

TEST(LargestDirectories, LargestFirstAndEqualTotalsInTheOrderOfTheirPaths) {
  const ReportModel model = TreeOfTies();
  EXPECT_EQ(Paths(LargestDirectories(model, 1)), "/r/=130 ");
  EXPECT_EQ(Paths(LargestDirectories(model, 2)), "/r/=130 /r/a/=60 ");
  // The limit falls between two equal totals: b/ is kept and c/ dropped, by path.
  EXPECT_EQ(Paths(LargestDirectories(model, 4)), "/r/=130 /r/a/=60 /r/a/x/=60 /r/b/=30 ");
  const std::string all = "/r/=130 /r/a/=60 /r/a/x/=60 /r/b/=30 /r/c/=30 /r/d/=10 ";
  EXPECT_EQ(Paths(LargestDirectories(model, 6)), all);
  // A limit above the six directories returns them all.
  EXPECT_EQ(Paths(LargestDirectories(model, UINT64_MAX)), all);
}

// Sizes are right-aligned to nine characters, bytes to the longest figure, here the 14 of
// 12,884,901,888.
TEST(LargestDirectories, LinesAlignTheSizesAndTheBytes) {
  std::string text;
  ASSERT_TRUE(
      WriteLargestDirectories({{12'884'901'888, "/big/"}, {1536, "/big/a b/"}, {7, "/big/\\x0A/"}},
                              false, [&](std::string_view piece) {
                                text += piece;
                                return true;
                              }));
  EXPECT_EQ(text,
            " 12.0 GiB  12,884,901,888  /big/\n"
            "  1.5 KiB           1,536  /big/a b/\n"
            "      7 B               7  /big/\\x0A/\n");
  // A writer that returns false makes the whole call return false.
  EXPECT_FALSE(WriteLargestDirectories({{1, "/"}}, true, [](std::string_view) { return false; }));
}

}  // namespace
}  // namespace mox
