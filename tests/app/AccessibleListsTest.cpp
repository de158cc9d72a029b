// What a screen reader reads in the lists of the drive and report windows, asked through the
// toolkit's accessibility: a report line as it is drawn, its figures and path one after
// another, a red line with "subtree" after them; a drive as its mount point and space.
#include <filesystem>
#include <fstream>

#include "AccessibleProbe.h"
#include "AppTestSupport.h"
#include "app/DriveListBox.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/ScanRun.h"

namespace mox::app_test {
namespace {

// The names of the list's items as a screen reader reads them.
std::vector<std::string> ReadItems(platform::OwnerDrawListBox* list) {
  return platform::testing::AccessibleItemNames(list);
}

TEST_F(AppTest, AScreenReaderReadsReportLinesAsDrawnAndDrivesWithTheirSpace) {
  const std::string tree = TempDir() + "/tree";
  std::filesystem::create_directories(tree + "/sub");
  std::ofstream(tree + "/a") << std::string(1234, 'x');
  std::ofstream(tree + "/sub/b") << "12345";
  StartApp();
  g_settings.SortBy = 1;
  ReportWindow* report = RunScanOfDirectory(tree);
  ASSERT_NE(report, nullptr);
  const std::string root = tree + "/";
  EXPECT_EQ(ReadItems(report->reportList),
            (std::vector<std::string>{"1,234  1  " + root, "1,239  2  " + root + "  subtree",
                                      "5  1  " + root + "sub/"}));
  // In the size layout the path text keeps its blank in front; a denied line says so.
  g_settings.SortBy = 2;
  report = RunScanOfDirectory(TempDir() + "/gone");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(ReadItems(report->reportList),
            std::vector<std::string>{"0  0  " + TempDir() + "/gone/  *Access Denied*"});
  // A compact line is read whole.
  g_settings.SortBy = 4;
  report = RunScanOfDirectory(tree + "/sub");
  ASSERT_NE(report, nullptr);
  const std::vector<std::string> compact = ReadItems(report->reportList);
  ASSERT_EQ(compact.size(), 1u);
  EXPECT_TRUE(MatchesWhole(compact[0], "/.*/sub/ +\\(  +5\\)  \\[ +1\\]")) << compact[0];

  const std::vector<std::string> drives = ReadItems(Drives()->driveList);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_TRUE(MatchesWhole(drives[0], "/  [0-9.]+[KMGTPE]?, [0-9.]+[KMGTPE]? free")) << drives[0];
  EXPECT_EQ(drives[1], "Path");
}

}  // namespace
}  // namespace mox::app_test
