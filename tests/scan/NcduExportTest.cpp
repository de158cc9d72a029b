// The export in ncdu's JSON format: its strings, the root's name, the text of a small tree,
// and trees of every kind read back into reports that equal their walk's, in each way of
// counting.
#include "scan/formats/NcduExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "TempTree.h"
#include "scan/formats/NcduExportReader.h"
#include "scan/model/Report.h"
#include "scan/walk/WalkRoot.h"

namespace mox {
namespace {

using test::TempTree;

TEST(NcduExport, WritesNamesAsJsonStringsOfTheirBytes) {
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"plain name.txt", R"("plain name.txt")"},
      {"quote\" back\\slash /", R"("quote\" back\\slash /")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("nul\0x", 5) + "\x01\x1f\x7f", R"("nul\u0000x\u0001\u001f\u007f")"},
      // UTF-8 as it is, C1 controls included; bytes that are not UTF-8 as they are too.
      {"caf\xc3\xa9 \xc2\x85 \xf0\x9f\x93\x81", "\"caf\xc3\xa9 \xc2\x85 \xf0\x9f\x93\x81\""},
      {"\xff\xfe \xc3", "\"\xff\xfe \xc3\""},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    AppendJsonString(out, c.name);
    EXPECT_EQ(out, "x" + c.written);
  }
}

// The root's name is its absolute path (WalkRoot.h) without the trailing '/'.
TEST(NcduExport, NamesItsRootByItsAbsolutePath) {
  EXPECT_EQ(ExportRootName("/srv/data/"), "/srv/data");
  EXPECT_EQ(ExportRootName("/srv//data/./x/../y"), "/srv/data/y");
  EXPECT_EQ(ExportRootName("/"), "/");
  EXPECT_EQ(ExportRootName("//"), "/");
  const std::string root = AbsoluteRoot("sub/dir");
  EXPECT_EQ(ExportRootName("sub/dir/"), root.substr(0, root.size() - 1));
}

std::string ExportOf(const std::string& root, unsigned threads = 1) {
  std::string text;
  NcduExportInfo info{"9.8.7", 1700000000};
  ScanOptions options;
  options.threads = threads;
  const NcduExportResult result = ExportTree(root, info, options, [&](std::string_view piece) {
    text.append(piece);
    return true;
  });
  EXPECT_EQ(result.totals.rootError, 0);
  EXPECT_FALSE(result.writeFailed);
  return text;
}

std::uint64_t DeviceOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) throw std::runtime_error("lstat " + path);
  return static_cast<std::uint64_t>(st.st_dev);
}

// One entry a directory, so that the text does not depend on the order of a listing.
TEST(NcduExport, WritesEveryItemOnALineOfItsOwn) {
  TempTree tree;
  tree.Dir("D");
  tree.Dir("D/empty");
  tree.Dir("E");
  tree.File("E/f \"1\"", 50);  // sparse: no block
  tree.Dir("L");
  tree.Symlink("target", "L/link");
  const std::string device = std::to_string(DeviceOf(tree.Root()));
  const std::string text = ExportOf(tree.Path("D/"));
  // The root is named by its absolute path.
  const auto rootItem = [&](const std::string& directory) {
    return "[{\"name\":\"" + tree.Root() + directory + "\",\"dev\":";
  };
  EXPECT_EQ(
      text,
      "[1,2,{\"progname\":\"moxtally-report\",\"progver\":\"9.8.7\",\"timestamp\":1700000000},\n" +
          rootItem("D") + device +
          "},\n"
          "[{\"name\":\"empty\"}]]]\n");
  EXPECT_EQ(
      ExportOf(tree.Path("E/")),
      "[1,2,{\"progname\":\"moxtally-report\",\"progver\":\"9.8.7\",\"timestamp\":1700000000},\n" +
          rootItem("E") + device +
          "},\n"
          "{\"name\":\"f \\\"1\\\"\",\"asize\":50}]]\n");
  EXPECT_NE(ExportOf(tree.Path("L/")).find("{\"name\":\"link\",\"asize\":6,\"notreg\":true}]]\n"),
            std::string::npos);
}

TEST(NcduExport, AFailedWriteStopsTheWalk) {
  TempTree tree;
  for (int i = 0; i < 20; ++i) {
    tree.Dir("d" + std::to_string(i));
    for (int k = 0; k < 800; ++k)
      tree.File("d" + std::to_string(i) + "/file" + std::to_string(k), k);
  }
  int writes = 0;
  const NcduExportResult result = ExportTree(tree.Root(), {"1", 0}, {}, [&](std::string_view) {
    ++writes;
    return false;
  });
  EXPECT_TRUE(result.writeFailed);
  EXPECT_TRUE(result.totals.stopped);
  EXPECT_EQ(writes, 1);
  EXPECT_LT(result.totals.directories, 21u);
}

// The saved text of a report of the model, sorted by path.
std::string SavedTextOfModel(const ReportModel& model) {
  return SavedAnalysisText(test::ReportShowing(model, test::RowsOf(model, 1)));
}

// The export read back gives the report the walk gives, in each way of counting: hard links
// within and across directories and between subdirectories, sparse files, odd names, empty
// directories, links and pipes.
TEST(NcduExport, ReadBackGivesTheWalksReportInEachWayOfCounting) {
  TempTree tree;
  for (const std::string p : {"p0/", "p1/"}) {
    tree.Dir(p);
    for (int k = 0; k < 5; ++k) tree.Dir(p + "s" + std::to_string(k));
    for (int k = 0; k < 5; ++k) {
      const std::string file = p + "s" + std::to_string(k) + "/f";
      tree.Data(file, 100 + static_cast<size_t>(k));
      tree.Link(file, p + "s" + std::to_string((k + 1) % 5) + "/g" + std::to_string(k));
    }
    tree.Link(p + "s0/f", p + "a.link");
  }
  tree.File("sparse", 1 << 30);
  tree.Dir("odd\nname \\ \"\x01\xff");
  tree.File("odd\nname \\ \"\x01\xff/\xc3\xa9\x7f", 9);
  tree.Dir("empty");
  tree.Symlink("sparse", "link");
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0644), 0);
  for (int i = 0; i < 1200; ++i) tree.File("many" + std::to_string(i), i);
  for (const FileCounting counting : {FileCounting{true, false}, FileCounting{false, false},
                                      FileCounting{true, true}, FileCounting{false, true}}) {
    SCOPED_TRACE(std::to_string(counting.linksOnce) + " " +
                 std::to_string(counting.allocatedBytes));
    for (unsigned threads : {1u, 8u}) {
      Report walked;
      ScanOptions options;
      options.threads = threads;
      options.counting = counting;
      const ScanTotals totals = ScanDirectory(tree.Root(), walked, options);
      Report read;
      const ReportFileResult result =
          ParseNcduExport(ExportOf(tree.Root(), threads), read, {}, counting);
      ASSERT_EQ(result.failure, ReportFileResult::Failure::None) << result.reason;
      EXPECT_EQ(SavedTextOfModel(read.Model()), SavedTextOfModel(walked.Model()));
      EXPECT_EQ(read.Model().At(0).subtreeBytes, totals.bytes);
      EXPECT_EQ(read.Sums().fileCount, totals.files);
    }
  }
}

}  // namespace
}  // namespace mox
