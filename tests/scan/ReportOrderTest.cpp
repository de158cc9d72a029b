// The orders of a report's lines, made from its tree: against a plain sort of every line's
// text (the order of a list sorted by text, letter case folded, then by bytes) on trees of
// names chosen to make the comparisons hard; by size across sums that no longer fit their
// field; and in the order the walk finished the directories.
#include "scan/model/ReportOrder.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

using test::FeedTree;
using test::LineTexts;
using test::MadeDirectory;
using test::MadeReport;

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

// The order of a list sorted by line text.
bool TextOrder(const std::string& a, const std::string& b) {
  const bool foldedLess = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Folded(x) < Folded(y); });
  const bool foldedGreater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return Folded(x) < Folded(y); });
  if (foldedLess || foldedGreater) return foldedLess;
  return a < b;
}

std::vector<std::string> SortedByText(std::vector<std::string> texts) {
  std::stable_sort(texts.begin(), texts.end(), TextOrder);
  return texts;
}

// A name that spells out the start of its parent's line after the parent's path: the padding
// and the figures of the parent's own line.
std::string NameLikeTheLine(size_t parentPathLength, std::uint64_t bytes, std::uint64_t files) {
  std::string name;
  LineFigures figures;
  figures.bytes = bytes;
  figures.files = files;
  AppendPathLayoutMiddle(name, figures, parentPathLength);
  return name;
}

// A tree of names made of pieces that sort on both sides of the padding blank and of the "("
// after it, that differ only in letter case, that hold control bytes (a newline, and the text
// of its escape, so two names are written alike), and long names that take paths across the
// 80 columns; every figure fits its field.
std::vector<MadeDirectory> HardTree(unsigned seed, size_t count) {
  static const std::vector<std::string> pieces = {
      "a",    "A",  "b",     "B", " ", "!", "(", ")", "}", "}}", "~", "\xC3\xBC",
      "\x80", "\n", "\\x0A", "z", "Z", "0", "9", "[", "{", ".",  "-", "'"};
  std::mt19937 random(seed);
  const std::vector<std::string> roots = {"/t/", "t/", "/" + std::string(70, 'r') + "/"};
  std::vector<MadeDirectory> tree{{roots[seed % roots.size()], 7, 1}};
  auto figures = [&](MadeDirectory& d) {
    switch (random() % 4) {
      case 0:
        d.bytes = 0, d.files = 0;
        break;
      case 1:
        d.bytes = 5, d.files = 1;
        break;  // many ties
      default:
        d.bytes = random() % 100000, d.files = random() % 50;
        break;
    }
  };
  while (tree.size() < count) {
    // Deep branches as often as wide ones: the parent is mostly one of the latest.
    const size_t parent = random() % 3 == 0
                              ? random() % tree.size()
                              : tree.size() - 1 - random() % std::min<size_t>(tree.size(), 4);
    if (tree[parent].denied) continue;
    std::string name;
    if (random() % 9 == 0) {
      name = std::string(20 + random() % 60, "aA "[random() % 3]);
    } else if (random() % 25 == 0) {
      name = NameLikeTheLine(EscapeControlBytes(tree[parent].path).size(), tree[parent].bytes,
                             tree[parent].files);
    } else {
      for (size_t k = 1 + random() % 3; k > 0; --k) name += pieces[random() % pieces.size()];
    }
    const std::string path = tree[parent].path + name + "/";
    bool taken = false;
    for (const MadeDirectory& d : tree) taken = taken || d.path == path;
    if (taken) continue;
    MadeDirectory d{path};
    figures(d);
    d.denied = random() % 30 == 0;
    if (d.denied) d.bytes = d.files = 0;
    tree.push_back(d);
  }
  return tree;
}

TEST(ReportOrder, PathAndSizeOrdersAreThoseOfAListSortedByText) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Report report = MadeReport(1, HardTree(seed, 400));
    for (int mode : {1, 2, 0, 7}) {
      const std::vector<std::string> ordered = LineTexts(report.Model(), mode);
      EXPECT_EQ(ordered, SortedByText(ordered)) << mode;
    }
  }
}

TEST(ReportOrder, ADirectorysLinesGoAmongTheBranchesBelowItByWhatFollowsItsPath) {
  const std::string root = "/" + std::string(77, 'p') + "/";  // 79 columns: one blank of padding
  const std::string deep = root + "aaa/";                     // past the 80 columns
  const Report report = MadeReport(1, {
                                          {root, 5, 1},
                                          {root + "!bang/", 1, 1},  // '!' after the blank
                                          {root + " x/", 1, 1},     // blank, then 'x' after "("
                                          {root + "  /", 1, 1},     // blanks, then '/' at "("
                                          {deep, 3, 1},
                                          {deep + "!bang/", 1, 1},  // '!' before "("
                                          {deep + " x/", 1, 1},
                                          {deep + "(z/", 1, 1},  // '(' then 'z' after it
                                          {deep + "Z/", 1, 1},
                                      });
  const std::vector<std::string> ordered = LineTexts(report.Model(), 1);
  EXPECT_EQ(ordered, SortedByText(ordered));
  // The deep directory's own line comes after its children whose names start below "(".
  const auto at = [&](const std::string& path) {
    for (size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].starts_with(path + std::string(path.size() < 80 ? 80 - path.size() : 0, ' ') +
                                 "("))
        return i;
    return ordered.size();
  };
  EXPECT_LT(at(deep + "!bang/"), at(deep));
  EXPECT_LT(at(deep + " x/"), at(deep));
  EXPECT_LT(at(deep), at(deep + "(z/"));
  EXPECT_LT(at(root), at(root + "!bang/"));
  EXPECT_LT(at(root + "  /"), at(root));
}

// Names equal but for letter case are one branch: the lines of both directories, and of those
// below them, are merged in text order.
TEST(ReportOrder, NamesEqualButForLetterCaseMergeTheirBranches) {
  const Report report = MadeReport(1, {{"/r/", 1, 1},
                                       {"/r/Alpha/", 10, 1},
                                       {"/r/Alpha/x/", 5, 1},
                                       {"/r/Alpha/Y/", 6, 1},
                                       {"/r/alpha/", 10, 1},
                                       {"/r/alpha/X/", 6, 1},
                                       {"/r/alpha/y/", 5, 1},
                                       {"/r/ALPHA/", 20, 1}});
  for (int mode : {1, 2}) {
    const std::vector<std::string> ordered = LineTexts(report.Model(), mode);
    EXPECT_EQ(ordered, SortedByText(ordered)) << mode;
  }
}

// A name that spells out the line above it (its padding and figures, then the path's first
// '/') makes the branch's lines fall on both sides of that line; they are still in text order.
TEST(ReportOrder, ANameSpellingOutItsParentsLineKeepsTheTextOrder) {
  const std::string root = "/" + std::string(90, 'q') + "/";
  const std::string like = NameLikeTheLine(root.size(), 5, 1);
  const Report report = MadeReport(1, {{root, 5, 1},
                                       {root + like + "/", 2, 1},
                                       {root + like + "/" + std::string(90, 'q') + "/", 3, 1},
                                       {root + like + "/!/", 4, 1},
                                       {root + like + "/~/", 4, 1},
                                       {root + "~/", 1, 1}});
  const std::vector<std::string> ordered = LineTexts(report.Model(), 1);
  EXPECT_EQ(ordered, SortedByText(ordered));
}

// By size: the byte totals as numbers, across the widths of 10 GB, 1 TB and 2^63, then the
// file counts as numbers, then the rest of the text; what fits its field is in text order.
TEST(ReportOrder, SizeOrderIsByTheFiguresAsNumbers) {
  const std::uint64_t g = 1ull << 30;
  const std::uint64_t top = (1ull << 63) - 1;
  const Report report = MadeReport(2, {{"/r/", 0, 0},
                                       {"/r/a/", 12 * g, 1},
                                       {"/r/b/", 9 * g, 1},
                                       {"/r/c/", 150 * g, 1},
                                       {"/r/t/", 1ull << 40, 1},
                                       {"/r/huge/", top, 1},
                                       {"/r/also/", top / 2, 3},
                                       {"/r/few/", 9 * g, 1000000},
                                       {"/r/many/", 9 * g, 999999},
                                       {"/r/Tie/", 7, 2},
                                       {"/r/tie/", 7, 2},
                                       {"/r/tie/x/", 0, 0},
                                       {"/r/empty/", 0, 0}});
  const std::vector<LineRef> rows = test::RowsOf(report.Model(), 2);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> figures;
  for (const LineRef row : rows) {
    const LineFigures f = FiguresOf(report.Model(), row, DisplayMode::BySize);
    figures.emplace_back(f.bytes, f.files);
  }
  EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
  const std::vector<std::string> ordered = LineTexts(report.Model(), 2);
  // 9 GB before 12 GB before 150 GB before 1 TB, though their texts sort otherwise.
  const auto index = [&](const std::string& path) {
    for (size_t i = 0; i < ordered.size(); ++i)
      if (ordered[i].ends_with("  " + path + "  ")) return i;
    return ordered.size();
  };
  EXPECT_LT(index("/r/b/"), index("/r/a/"));
  EXPECT_LT(index("/r/a/"), index("/r/c/"));
  EXPECT_LT(index("/r/c/"), index("/r/t/"));
  EXPECT_LT(index("/r/also/"), index("/r/huge/"));
  EXPECT_LT(index("/r/many/"), index("/r/few/"));  // 999,999 files before 1,000,000
  EXPECT_LT(index("/r/Tie/"), index("/r/tie/"));   // equal figures: the text, then the bytes
  EXPECT_TRUE(ordered.back().ends_with("  /r/}}")) << ordered.back();
  // Lines whose figures fit keep the text order.
  std::vector<std::string> fitting;
  for (size_t i = 0; i < rows.size(); ++i)
    if (figures[i].first < 1000000000 && figures[i].second < 1000000) fitting.push_back(ordered[i]);
  EXPECT_EQ(fitting, SortedByText(fitting));
}

// Many lines (sorted in passes over the figures' digits, not by comparisons): by the figures,
// then by the text, every line once.
TEST(ReportOrder, SizeOrderOfManyLinesIsByTheFiguresThenTheText) {
  std::mt19937_64 random(5);
  Report report(DisplayMode::BySize);
  report.DirectoryEntered({0, kNoDirectory, "/r/"});
  std::uint64_t bytes = 0, files = 0;
  std::vector<std::string> names;
  for (DirectoryIndex i = 1; i <= 70000; ++i)
    names.push_back(std::string(1, "aAbB"[random() % 4]) + std::to_string(random() % 40000));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (DirectoryIndex i = 1; i <= names.size(); ++i) {
    report.DirectoryEntered({i, 0, names[i - 1]});
    DirectoryRecord record;
    record.index = i;
    record.parent = 0;
    record.name = names[i - 1];
    const std::uint64_t widths[] = {10, 1000, 1ull << 33, 1ull << 50};
    record.ownBytes = record.subtreeBytes = random() % widths[random() % 4];
    record.ownFiles = record.subtreeFiles = random() % (random() % 2 ? 3 : 2000000);
    report.DirectoryFinished(record);
    bytes += record.ownBytes;
    files += record.ownFiles;
  }
  DirectoryRecord root;
  root.name = "/r/";
  root.subtreeBytes = bytes;
  root.subtreeFiles = files;
  report.DirectoryFinished(root);

  const std::vector<LineRef> rows = test::RowsOf(report.Model(), 2);
  ASSERT_EQ(rows.size(), names.size() + 2);
  ReportLines lines(report.Model(), rows, DisplayMode::BySize);
  std::vector<bool> seen(2 * (names.size() + 1));
  std::string previous;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_FALSE(seen[rows[i].Directory() * 2 + rows[i].IsSubtree()]) << i;
    seen[rows[i].Directory() * 2 + rows[i].IsSubtree()] = true;
    const std::string text = lines.At(i).text;
    if (i > 0) {
      const LineFigures a = lines.Figures(i - 1), b = lines.Figures(i);
      ASSERT_LE(std::make_pair(a.bytes, a.files), std::make_pair(b.bytes, b.files)) << i;
      if (a.bytes == b.bytes && a.files == b.files) {
        EXPECT_TRUE(TextOrder(previous, text)) << i;
      }
    }
    previous = text;
  }
}

// Unsorted: directory and denied lines in the reverse order the walk finished them, then the
// subtree lines in that order; compact: one line a directory, in the reverse order.
TEST(ReportOrder, UnsortedAndCompactOrdersFollowTheWalk) {
  const std::vector<MadeDirectory> tree = {
      {"/r/", 1, 1}, {"/r/b/", 2, 1}, {"/r/b/x/", 3, 1}, {"/r/a/", 0, 0, true}, {"/r/c/", 4, 1}};
  const Report report = MadeReport(3, tree);
  using test::DeniedLine;
  using test::DirectoryLine;
  using test::SubtreeLine;
  EXPECT_EQ(
      LineTexts(report.Model(), 3),
      (std::vector<std::string>{DirectoryLine(3, "/r/", 1, 1), DirectoryLine(3, "/r/c/", 4, 1),
                                DeniedLine(3, "/r/a/"), DirectoryLine(3, "/r/b/", 2, 1),
                                DirectoryLine(3, "/r/b/x/", 3, 1), SubtreeLine(3, "/r/b/", 5, 2),
                                SubtreeLine(3, "/r/", 10, 4)}));
  EXPECT_EQ(LineTexts(report.Model(), 4),
            (std::vector<std::string>{test::LongCompactLine("/r/", 1, 10, 1),
                                      DirectoryLine(4, "/r/c/", 4, 1), DeniedLine(4, "/r/a/"),
                                      test::LongCompactLine("/r/b/", 2, 5, 1),
                                      DirectoryLine(4, "/r/b/x/", 3, 1)}));
}

TEST(ReportOrder, StopEndsALongOrdering) {
  std::vector<MadeDirectory> tree{{"/r/", 1, 1}};
  for (int i = 0; i < 20000; ++i) tree.push_back({"/r/d" + std::to_string(i) + "/", 1, 1});
  const Report report = MadeReport(1, tree);
  int asked = 0;
  std::vector<LineRef> rows;
  EXPECT_FALSE(OrderLines(report.Model(), DisplayMode::ByPath, rows, [&] { return ++asked == 2; }));
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(OrderLines(report.Model(), DisplayMode::BySize, rows, [] { return false; }));
  EXPECT_EQ(rows.size(), 20002u);
}

// A chain of directories, one a level, handed over as the walk hands them.
class Chain final {
 public:
  explicit Chain(size_t depth) : report_(DisplayMode::ByPath) {
    for (DirectoryIndex i = 0; i < depth; ++i)
      report_.DirectoryEntered({i, i == 0 ? kNoDirectory : i - 1, i == 0 ? "/chain/" : "d"});
    for (DirectoryIndex i = static_cast<DirectoryIndex>(depth); i-- > 0;) {
      DirectoryRecord record;
      record.index = i;
      record.parent = i == 0 ? kNoDirectory : i - 1;
      record.name = i == 0 ? "/chain/" : "d";
      record.ownBytes = record.ownFiles = 1;
      record.subtreeBytes = record.subtreeFiles = depth - i;
      report_.DirectoryFinished(record);
    }
  }
  const Report& Get() const { return report_; }

 private:
  Report report_;
};

// What a report of a chain holds, once its lines are ordered and ready to be written, grows
// with the number of directories, not with the length of their paths.
TEST(ReportOrder, MemoryPerDirectoryStaysFlatWithDepth) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the allocator's figures are the sanitizer's";
#else
  auto heldPerDirectory = [](size_t depth) {
    const size_t before = mallinfo2().uordblks;
    auto chain = std::make_unique<Chain>(depth);
    std::vector<LineRef> rows;
    OrderLines(chain->Get().Model(), DisplayMode::ByPath, rows);
    ReportLines lines(chain->Get().Model(), rows, DisplayMode::ByPath);
    lines.ReserveForAllRows();
    EXPECT_EQ(lines.Size(), 2 * depth - 1);
    return static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(depth);
  };
  const double shallow = heldPerDirectory(2000);
  const double deep = heldPerDirectory(20000);
  EXPECT_LT(deep, 120.0);
  EXPECT_LT(deep, shallow * 1.25) << shallow;
#endif
}

}  // namespace
}  // namespace mox
