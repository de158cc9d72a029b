// The report list's sorted and unsorted orders.
#include "ReportList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace mox {
namespace {

ReportLine Line(const std::string& text) {
  ReportLine line;
  line.text = text;
  return line;
}

std::vector<std::string> Texts(const ReportList& list) {
  std::vector<std::string> texts;
  list.ForEach([&](const ReportLine& line) { texts.push_back(line.text); });
  return texts;
}

TEST(ReportList, SortsIgnoringLetterCaseWithBlankBeforeDigitsBeforeLetters) {
  ReportList list(true);
  for (const char* text : {"b", "a", "a1", "A", "B0", " z", "9"}) list.Add(Line(text));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{" z", "9", "A", "a", "a1", "b", "B0"}));
  EXPECT_EQ(list.At(2).text, "A");
  EXPECT_EQ(list.At(3).text, "a");  // equal ignoring case: ordered by bytes
}

TEST(ReportList, PathLayoutOrdersADirectoryBeforeItsSubtreeLineAndItsChildren) {
  ReportList list(true);
  list.Add(BuildDirectoryLine(1, "/r/d/", 50, 1));
  list.Add(BuildSubtreeLine(1, "/r/", 150, 2));
  list.Add(BuildDirectoryLine(1, "/r/", 100, 1));
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list.At(0).kind, LineKind::Directory);
  EXPECT_EQ(PathText(list.At(0)), "/r/");
  EXPECT_EQ(list.At(1).kind, LineKind::Subtree);
  EXPECT_EQ(PathText(list.At(2)), "/r/d/");
}

TEST(ReportList, UnsortedListKeepsPlacement) {
  ReportList list(false);
  list.Add(Line("b"));
  list.InsertAtTop(Line("z"));
  list.Add(Line("a"));
  list.InsertAtTop(Line("y"));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"y", "z", "b", "a"}));
  EXPECT_EQ(list.At(3).text, "a");
}

// Many lines across many chunks, read now and then while they are added: the order and
// indexed reads agree with a plain sort.
TEST(ReportList, ManyLinesMatchAStableSortAndReadBackByIndex) {
  std::mt19937 random(7);
  std::vector<std::string> texts;
  ReportList sorted(true), unsorted(false);
  std::vector<std::string> expectedUnsorted;
  for (int i = 0; i < 20000; ++i) {
    std::string text = "/p" + std::to_string(random() % 5000) + ((random() & 1) ? "X" : "x");
    texts.push_back(text);
    sorted.Add(Line(text));
    if (i % 4999 == 0) {
      EXPECT_EQ(sorted.Size(), static_cast<size_t>(i + 1));
      (void)sorted.At(0);  // a read settles the lines added so far
    }
    if (i % 3 == 0) {
      unsorted.InsertAtTop(Line(text));
      expectedUnsorted.insert(expectedUnsorted.begin(), text);
    } else {
      unsorted.Add(Line(text));
      expectedUnsorted.push_back(text);
    }
  }
  std::sort(texts.begin(), texts.end(), LineTextLess);
  ASSERT_EQ(sorted.Size(), texts.size());
  EXPECT_EQ(Texts(sorted), texts);
  for (size_t i = 0; i < texts.size(); i += 997) EXPECT_EQ(sorted.At(i).text, texts[i]);
  EXPECT_EQ(Texts(unsorted), expectedUnsorted);
  for (size_t i = 0; i < expectedUnsorted.size(); i += 991)
    EXPECT_EQ(unsorted.At(i).text, expectedUnsorted[i]);
}

}  // namespace
}  // namespace mox
