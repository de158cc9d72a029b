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

// Lines that share a long prefix until a late line shares less of it, read back between
// batches of every size (the first read, a few lines among many, many among few): the order
// is the one a plain sort gives, whatever the reads. Among them, many lines alike for far
// longer than a sort key (some differing only in letter case), and short ones that end
// within a key.
TEST(ReportList, OrderHoldsWhateverTheReadsAndTheSharedPrefix) {
  std::mt19937 random(11);
  const std::string root = "/home/Someone/projects/a-long-shared-root/";
  auto text = [&](size_t i) -> std::string {
    const bool upper = random() & 1;
    switch (random() % 3) {
      case 0:
        return BuildDirectoryLine(1,
                                  root + std::to_string(random() % 300) + (upper ? "/S/" : "/s/"),
                                  random() % 5000, i)
            .text;
      case 1:  // the digits fall anywhere in or across the keys
        return BuildSubtreeLine(1,
                                root + (upper ? "Deep/Shared/" : "deep/shared/") +
                                    std::string(random() % 40, 'm') +
                                    std::to_string(random() % 40) + "/",
                                random() % 50, 3)
            .text;
      default:
        return root + (upper ? "X" : "x") + std::string(random() % 20, 'y');
    }
  };
  for (const std::vector<size_t>& batches : std::vector<std::vector<size_t>>{
           {1, 2000, 10, 3, 500}, {3000, 5}, {1, 1, 1, 700}, {200, 200, 200}}) {
    ReportList list(true);
    std::vector<std::string> expected;
    size_t added = 0;
    for (size_t batch : batches) {
      for (size_t i = 0; i < batch; ++i, ++added) {
        // Halfway through the last batch comes a line that shares only the first slash.
        std::string line = added == 2000 || (batch == 700 && i == 350) ? "/other/" : text(added);
        expected.push_back(line);
        list.Add(Line(line));
      }
      ASSERT_EQ(list.Size(), expected.size());
      std::sort(expected.begin(), expected.end(), LineTextLess);
      EXPECT_EQ(list.At(list.Size() / 2).text, expected[expected.size() / 2]);
    }
    EXPECT_EQ(Texts(list), expected);
  }
}

}  // namespace
}  // namespace mox
