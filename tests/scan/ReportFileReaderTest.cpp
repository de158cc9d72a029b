// Reading report files: a saved report or an export told apart and read whole, or fed into
// the consumers of a walk as if its tree had been walked (a saved report in any layout laid
// out in any other, an export written again), and the files that cannot be read.
#include "scan/formats/ReportFileReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/NcduExport.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox {
namespace {

using test::MadeDirectory;
using test::MadeSavedText;
using test::TempTree;

std::string Write(const TempTree& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir.Path(name), std::ios::binary) << text;
  return dir.Path(name);
}

// A report of mode, with the saved report's masks and counting, fed from it, saved.
std::string FedText(const std::string& file, int mode) {
  const ReportFileResult read = LoadReportFile(file);
  EXPECT_TRUE(read.report) << ReadFailureText(file, read);
  Report report(DisplayModeOf(mode), read.report->Masks(), read.report->Counting());
  FeedReportFile(*read.report, report);
  return test::SavedTextOf(report);
}

// A saved report of any layout, fed to a report of any display mode, is the report of that
// mode: the subtree figures (which a compact file holds only in part) added up as a walk adds
// them, the file's masks and sums kept. The unsorted layouts hold the order of the walk, the
// sorted ones do not: from those, the unsorted modes give the same lines in another order. A
// compact file does not mark a denied directory.
TEST(ReportFileReader, FeedsASavedReportAsAWalkOfItsTree) {
  TempTree dir;
  std::vector<MadeDirectory> tree = {{"/r/", 1234, 3},
                                     {"/r/sub dir [1] {x}}/", 5'000'000'000'000, 1'234'567},
                                     {"/r/sub dir [1] {x}}/deep/", 7, 1},
                                     {"/r/" + std::string(100, 'q') + "/", 10, 2},
                                     {"/r/empty/", 0, 3},
                                     {"/r/empty/e/", 0, 4},
                                     {"/r/denied/", 0, 0, true},
                                     {"/r/tab\\x09/", 0, 0}};
  std::vector<MadeDirectory> compactTree = tree;
  compactTree[6].denied = false;
  const auto lines = [](std::string text) {
    std::vector<std::string> sorted;
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      sorted.push_back(text.substr(at, end + 1 - at));
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  };
  for (const bool masks : {false, true}) {
    for (int from = 1; from <= 4; ++from) {
      const std::string file = Write(dir, "saved.txt", MadeSavedText(from, tree, masks));
      for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(mode) +
                     (masks ? " with masks" : ""));
        const std::string fed = FedText(file, mode);
        const std::string made = MadeSavedText(mode, from == 4 ? compactTree : tree, masks);
        if (from <= 2 && mode >= 3)
          EXPECT_EQ(lines(fed), lines(made));
        else
          EXPECT_EQ(fed, made);
      }
    }
  }
}

// An export fed to the export's writer is the export again, item for item, and fed to a report
// with masks it is the report of a walk with them.
TEST(ReportFileReader, FeedsAnExportToAnyConsumerOfAWalk) {
  TempTree tree, dir;
  tree.Dir("a");
  tree.Data("a/x.log", 300);
  tree.Link("a/x.log", "x again.log");
  tree.Symlink("a", "link");
  tree.Dir("b");
  tree.Dir("b/c");
  tree.File("b/c/y.txt", 40);
  const auto exportOf = [](const std::function<void(NcduExport&)>& feed) {
    std::string text;
    NcduExport exporter({"1", 7}, [&](std::string_view piece) {
      text.append(piece);
      return true;
    });
    feed(exporter);
    exporter.Flush();
    return text;
  };
  const std::string walked = exportOf([&](NcduExport& exporter) {
    ScanOptions options;
    options.pump = &exporter;
    options.files = &exporter;
    ScanDirectory(tree.Root(), exporter, options);
  });
  const std::string file = Write(dir, "tree.json", walked);
  EXPECT_EQ(exportOf([&](NcduExport& exporter) {
              const ReportFileResult read = FeedReportFile(file, exporter, {}, {}, &exporter);
              EXPECT_EQ(read.failure, ReportFileResult::Failure::None) << read.reason;
              EXPECT_EQ(read.format, ReportFileFormat::NcduExport);
            }),
            walked);

  for (const FileCounting counting : {FileCounting{true, false}, FileCounting{false, true}}) {
    for (int mode = 1; mode <= 4; ++mode) {
      const MaskTexts masks = {".log", "y", "", "x", ""};
      const Report scanned = test::WalkedReport(tree.Root(), mode, masks, counting);
      Report fed(DisplayModeOf(mode), masks, counting);
      EXPECT_EQ(FeedReportFile(file, fed, masks, counting).failure,
                ReportFileResult::Failure::None);
      EXPECT_EQ(test::SavedTextOf(fed), test::SavedTextOf(scanned)) << mode;
      EXPECT_EQ(fed.Sums().maskBytes, scanned.Sums().maskBytes);
      EXPECT_EQ(fed.Sums().fileCount, scanned.Sums().fileCount);
    }
  }
}

// A saved report holds no files: asked for them, it is refused before any consumer hears of
// it.
TEST(ReportFileReader, ASavedReportHoldsNoFiles) {
  TempTree dir;
  const std::string file = Write(dir, "saved.txt", MadeSavedText(1, {{"/r/", 5, 1}}));
  std::string written;
  NcduExport exporter({"1", 7}, [&](std::string_view piece) {
    written.append(piece);
    return true;
  });
  const ReportFileResult read = FeedReportFile(file, exporter, {}, {}, &exporter);
  EXPECT_EQ(read.failure, ReportFileResult::Failure::HoldsNoFiles);
  exporter.Flush();
  EXPECT_EQ(written, "");
  EXPECT_EQ(ReadFailureText("saved.txt", read),
            "saved.txt is a saved report, which holds its directories' figures but no files");
}

TEST(ReportFileReader, ReadsFilesAndSaysWhyNot) {
  TempTree dir;
  const std::string text = MadeSavedText(1, {{"/r/", 5, 1}, {"/r/a/", 7, 2}}, true);
  const ReportFileResult read = LoadReportFile(Write(dir, "saved.txt", text));
  ASSERT_TRUE(read.report);
  EXPECT_EQ(read.report->Format(), ReportFileFormat::SavedAnalysis);
  EXPECT_EQ(SavedAnalysisText(read.report->Contents()), text);

  const ReportFileResult missing = LoadReportFile(dir.Path("absent.txt"));
  EXPECT_EQ(missing.failure, ReportFileResult::Failure::Unreadable);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(LoadReportFile(dir.Root()).error, EISDIR);

  // Endless binary data is refused at its first NUL, not read to an end that never comes.
  const ReportFileResult zeros = LoadReportFile("/dev/zero");
  EXPECT_EQ(zeros.failure, ReportFileResult::Failure::NotSavedReport);
  EXPECT_EQ(zeros.line, 1u);
}

}  // namespace
}  // namespace mox
