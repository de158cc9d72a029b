// The saved analysis: its bytes for every mode, and safe writing to files.
#include "scan/formats/SavedAnalysis.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/SavedReportReader.h"

namespace mox {
namespace {

using test::TempTree;

// A walk of /r/: a.txt 100 bytes, D/b.txt 50 bytes.
Report SmallReport(int mode) {
  // The shortest path, /r/, becomes the root, and FeedTree adds D to it: 100 + 50 = 150 bytes in 2
  // files for the subtree.
  return test::MadeReport(mode, {{"/r/", 100, 1}, {"/r/D/", 50, 1}});
}

// Binary mode keeps CR LF as stored; a file that cannot be opened gives an empty text, so
// comparing it with a report's text fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SavedAnalysis, ByteExactForEveryMode) {
  const std::string dir = "(         100)  [     1]  /r/  \r\n";
  const std::string subtree = "(         150)  [     2]  /r/**\r\n";
  const std::string child = "(          50)  [     1]  /r/D/  \r\n";
  const struct {
    int mode;
    std::string text;
  } cases[] = {
      {1, dir + subtree + child},
      {2, child + dir + subtree},
      {3, dir + child + subtree},
      {0, dir + subtree + child},
      {4,
       "/r/                                     (         100)  [         150]  [     1]\r\n"
       "/r/D/                                   (          50)  [     1]\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SavedAnalysisText(test::Ordered(SmallReport(c.mode))), c.text) << c.mode;
}

// Sorted by size, the writer builds a row's path from its parent's, kept from a row before:
// every record must still hold the path its line shows. The tree has more parents than are
// kept (so they displace one another), parents whose paths are too long to keep, names
// written escaped, and directories at several depths.
TEST(SavedAnalysis, SortedBySizeEveryRecordHoldsItsLinesPath) {
  std::mt19937 random(7);
  std::vector<test::MadeDirectory> tree = {{"/r/", 1, 1}};
  for (int parent = 0; parent < 6000; ++parent) {
    std::string path = "/r/p" + std::to_string(parent);
    if (parent % 7 == 0) path += std::string(130, 'x');
    if (parent % 11 == 0) path += "\x01\n";
    path += '/';
    tree.push_back({path, random() % 50, 1});
    for (int child = 0; child < 2; ++child) {
      const std::string childPath = path + "c" + std::to_string(child) + "/";
      tree.push_back({childPath, random() % 50, random() % 3});
      if ((parent + child) % 13 == 0) tree.push_back({childPath + "g/", random() % 50, 1});
    }
  }
  const std::unique_ptr<Report> report = test::ReadyReportOf(2, tree);
  ReportLines lines(*report);
  std::string expected;
  for (size_t row = 0; row < lines.Size(); ++row) {
    AppendSavedRecord(expected, lines.Figures(row), lines.PathOf(row));
    expected += "\r\n";
  }
  EXPECT_EQ(SavedAnalysisText(*report), expected);
}

TEST(SavedAnalysis, MaskSectionFollowsMaskOneAndListsSetSlotsByNumber) {
  const auto withMasks = [](const MaskTexts& masks) {
    Report report = test::Ordered(test::MadeReport(1, {{"/r/", 100, 1}, {"/r/D/", 50, 1}}, masks));
    report.Sums().maskBytes = {1234567, 0, 50, 0, 0};
    return SavedAnalysisText(report);
  };
  const std::string text = withMasks({".EXE", "", "TXT", "", ""});
  const std::string mask1 =
      "Mask #1     Pattern : .EXE           Space (bytes) :      1,234,567\r\n";
  EXPECT_EQ(mask1.size(), 69u);
  const std::string section =
      "\r\n\r\nMoxTALLY File Mask Report.\r\n" + mask1 +
      "Mask #3     Pattern : TXT            Space (bytes) :             50\r\n";
  ASSERT_GE(text.size(), section.size());
  EXPECT_EQ(text.substr(text.size() - section.size()), section);

  // mask 1 empty: no section at all
  EXPECT_EQ(withMasks({"", "A", "B", "", ""}).find("Mask"), std::string::npos);

  EXPECT_EQ(SavedAnalysisText(Report(DisplayMode::ByPath, {"X", "", "", "", ""})),
            "\r\n\r\nMoxTALLY File Mask Report.\r\n"
            "Mask #1     Pattern : X              Space (bytes) :              0\r\n");
  EXPECT_EQ(SavedAnalysisText(Report()), "");
}

// A walk stopped inside /r/a/: the directories finished until then have their lines, in the
// order of the mode, those it was in have none; the saved file says first that it is partial,
// and the reader takes it back so, writing it again byte for byte.
TEST(SavedAnalysis, AStoppedWalksReportIsSavedAsPartialAndReadBack) {
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Report report(DisplayModeOf(mode));
    report.DirectoryEntered({0, kNoDirectory, "/r/"});
    report.DirectoryEntered({1, 0, "a"});
    report.DirectoryEntered({2, 1, "x"});
    DirectoryRecord x;
    x.index = 2;
    x.parent = 1;
    x.name = "x";
    x.ownBytes = x.subtreeBytes = 30;
    x.ownFiles = x.subtreeFiles = 1;
    report.DirectoryFinished(x);
    report.DirectoryEntered({3, 1, "y"});
    DirectoryRecord y = x;
    y.index = 3;
    y.name = "y";
    y.ownBytes = y.subtreeBytes = 5;
    report.DirectoryFinished(y);
    report.DirectoryEntered({4, 1, "z"});  // being read when the walk stopped
    report.EndWalk(true);
    report.Order();
    const std::string x30 = "(          30)  [     1]  /r/a/x/  \r\n";
    const std::string y5 = "(           5)  [     1]  /r/a/y/  \r\n";
    const std::string text = SavedAnalysisText(report);
    EXPECT_EQ(text, std::string(kPartialReportLine) + "\r\n" + (mode == 1 ? x30 + y5 : y5 + x30));

    const ReportFileResult read = ParseSavedReport(text);
    ASSERT_TRUE(read.report);
    EXPECT_TRUE(read.report->Partial());
    EXPECT_EQ(read.report->Rows().size(), 2u);
    ReportSums sums;
    Report again(std::shared_ptr<const ReportModel>(std::shared_ptr<void>(), &read.report->Model()),
                 read.report->Rows(), read.report->Mode(), {}, sums, read.report->Partial());
    EXPECT_EQ(SavedAnalysisText(again), text);
  }
  // Stopped before a directory was finished: the line alone, read back as an empty report.
  Report empty;
  empty.DirectoryEntered({0, kNoDirectory, "/r/"});
  empty.EndWalk(true);
  empty.Order();
  EXPECT_EQ(SavedAnalysisText(empty), std::string(kPartialReportLine) + "\r\n");
  const ReportFileResult read = ParseSavedReport(SavedAnalysisText(empty));
  ASSERT_TRUE(read.report);
  EXPECT_TRUE(read.report->Partial());
  EXPECT_TRUE(read.report->Rows().empty());
  // Anywhere but first the line is no part of a report.
  EXPECT_FALSE(ParseSavedReport("(           5)  [     1]  /r/  \r\n" +
                                std::string(kPartialReportLine) + "\r\n")
                   .report);
}

TEST(SavedAnalysis, RecordsStartAtTheTotalWhateverThePathOrFieldWidths) {
  const std::string longPath = "/odd}}/" + std::string(98, 'q') + "/";
  EXPECT_EQ(SavedAnalysisText(
                test::Ordered(test::MadeReport(3, {{"/odd}}/", 1, 1}, {longPath, 1000000000, 3}}))),
            "(           1)  [     1]  /odd}}/  \r\n"
            "(1,000,000,000)  [     3]  " +
                longPath +
                "  \r\n"
                "(1,000,000,001)  [     4]  /odd}}/**\r\n");
}

TEST(SavedAnalysis, FileIsReplacedOnlyByACompleteReport) {
  TempTree tree;
  const Report report = test::Ordered(SmallReport(1));
  const std::string target = tree.Path("report.txt");
  ASSERT_TRUE(SaveAnalysisToFile(target, report).ok);
  EXPECT_EQ(ReadFile(target), SavedAnalysisText(report));
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(
      st.st_mode & 0777, 0666u & ~[] {
        mode_t m = umask(0);
        umask(m);
        return m;
      }());

  // Through a symbolic link: the link stays and its target gets the report.
  tree.Symlink("report.txt", "link.txt");
  const Report other = test::Ordered(SmallReport(2));
  ASSERT_TRUE(SaveAnalysisToFile(tree.Path("link.txt"), other).ok);
  struct stat lst;
  ASSERT_EQ(lstat(tree.Path("link.txt").c_str(), &lst), 0);
  EXPECT_TRUE(S_ISLNK(lst.st_mode));
  EXPECT_EQ(ReadFile(target), SavedAnalysisText(other));

  // A write that fails part way (here: a file size limit) leaves the old file and no other.
  std::vector<test::MadeDirectory> many{{"/r/", 1, 1}};
  for (int i = 0; i < 3000; ++i) many.push_back({"/r/d" + std::to_string(i) + "/", 1, 1});
  const Report big = test::Ordered(test::MadeReport(1, many));
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const SaveResult failed = SaveAnalysisToFile(target, big);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("report.txt"), std::string::npos) << failed.error;
  EXPECT_EQ(ReadFile(target), SavedAnalysisText(other));
  int entries = 0;
  if (DIR* dir = opendir(tree.Root().c_str())) {
    while (const dirent* entry = readdir(dir))
      entries += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
    closedir(dir);
  }
  EXPECT_EQ(entries, 2) << "a temporary file was left behind";
}

TEST(SavedAnalysis, DevicesAreWrittenToDirectlyAndFailuresAreReported) {
  const Report report = test::Ordered(SmallReport(1));
  EXPECT_TRUE(SaveAnalysisToFile("/dev/null", report).ok);
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));  // written to, not replaced

  const SaveResult full = SaveAnalysisToFile("/dev/full", report);
  EXPECT_FALSE(full.ok);
  EXPECT_NE(full.error.find("No space left on device"), std::string::npos) << full.error;

  TempTree tree;
  const SaveResult noDirectory = SaveAnalysisToFile(tree.Path("missing/report.txt"), report);
  EXPECT_FALSE(noDirectory.ok);
  EXPECT_FALSE(SaveAnalysisToFile(tree.Root(), report).ok);
}

}  // namespace
}  // namespace mox
